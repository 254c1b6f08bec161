#pragma once
// The component types that content files can name, with their fields.
//
// In the component's .cpp:
//   static const bool registered = engine::RegisterComponent<LevelManager>("LevelManager")
//       .Field("levels", &LevelManager::levels)
//       .Field("testLevel", &LevelManager::testLevel)
//       .Done();
//
// A field's default is its member initialiser: the loader only writes the
// fields a file names. Derived types list their base with Inherits<Base>().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ContentFields.h"

namespace engine {

class Component;

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> read;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<std::type_index> bases;  // registered base types whose fields are inherited
    // Searches this type's fields, then its bases'.
    const FieldInfo* FindField(std::string_view field) const;
};

class ComponentRegistry {
public:
    static ComponentType& Add(std::string name, std::type_index type,
                              std::function<std::unique_ptr<Component>()> create);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::string NameOf(const Component& c);
    static std::vector<std::string> Names();
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& t) : type_(&t) {}

    template <class F, class C>
    ComponentTypeBuilder& Field(std::string name, MemberPointer<C, F> member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the component or a base of it");
        type_->fields.push_back(
            {std::move(name), [member](Component& c, const Json& j, LoadContext& ctx, std::string& e) {
                 return ReadField(j, static_cast<T&>(c).*member, ctx, e);
             }});
        return *this;
    }

    template <class Base>
    ComponentTypeBuilder& Inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        type_->bases.emplace_back(typeid(Base));  // looked up lazily: registration order is not fixed
        return *this;
    }

    bool Done() const { return true; }

private:
    ComponentType* type_;
};

template <class T>
ComponentTypeBuilder<T> RegisterComponent(std::string name) {
    return ComponentTypeBuilder<T>(ComponentRegistry::Add(
        std::move(name), typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); }));
}

}  // namespace engine
