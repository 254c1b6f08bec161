/*
 * Chooses at compile time how a JSON value is read into a C++ field. ReadField picks the
 * FieldCodec specialisation for the field's type, and codecs for lists and records call back into
 * it for their elements and members, so nested types need no extra code. Component fields and
 * record fields both arrive here through lambdas that hold a member pointer. Object references are
 * the exception to reading at once: their codec stores a callback in the LoadContext, which fills
 * the field after the objects are built.
 */
#pragma once
// How field values are read from content JSON. Supported field types: bool,
// integers, float, double, std::string, enums (number, or name when the enum's
// namespace declares `EnumEntries(E)` returning pairs of name and value),
// glm::vec2/3/4 (vec4 also as "#RRGGBB" or "#RRGGBBAA" colours), glm::quat
// (Euler degrees [x, y, z]), std::vector of any of these, Ref<GameObject> and
// Ref<Component type> (object paths), TemplateRef, AssetName and records
// registered with RegisterStruct.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// A pointer to a data member F of C (written once here: formatters disagree on how to space `F C::*`).
template <class C, class F>
using MemberPointer = F C::*;

// A reference to a template under content/ ("templates/props/cone").
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// The name of a picture, sound or material; resolved by whoever draws or plays it.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetName&, const AssetName&) = default;
};

bool TemplateExists(std::string_view name);
glm::quat QuatFromEuler(const glm::vec3& degrees);

// Reads the value `j` into `out`; on failure returns false and sets `error`.
template <class T, class Enable = void>
struct FieldCodec;

// FieldCodec's general template is declared but not defined, so a field of an unsupported type
// fails to compile instead of failing at load time.
template <class T>
bool ReadField(const Json& j, T& out, LoadContext& ctx, std::string& error) {
    return FieldCodec<T>::Read(j, out, ctx, error);
}

template <class T>
const char* FieldTypeName();

// ---- records
struct StructFieldInfo {
    std::string name;
    // The type is erased to void* so that fields of different records fit in one list; record must
    // point to the type the field was registered for.
    std::function<bool(void* record, const Json&, LoadContext&, std::string& error)> read;
};
struct StructType {
    std::string name;
    std::vector<StructFieldInfo> fields;
};
const StructType* FindStructType(std::type_index type);
StructType& AddStructType(std::type_index type, std::string name);

// Adds fields to a StructType that the registry owns. Field returns the builder for chaining, and
// Done returns a bool so that the whole chain can initialise a static variable.
template <class S>
class StructBuilder {
public:
    explicit StructBuilder(StructType& t) : type_(&t) {}
    template <class F, class C>
    StructBuilder& Field(std::string name, MemberPointer<C, F> member) {
        static_assert(std::is_base_of_v<C, S>);
        type_->fields.push_back(
            {std::move(name), [member](void* rec, const Json& j, LoadContext& ctx, std::string& err) {
                 // The cast back is valid because the record codec looks the StructType up by
                 // typeid(S) and passes the address of an S.
                 return ReadField(j, static_cast<S*>(rec)->*member, ctx, err);
             }});
        return *this;
    }
    bool Done() const { return true; }

private:
    StructType* type_;
};

template <class S>
StructBuilder<S> RegisterStruct(std::string name) {
    return StructBuilder<S>(AddStructType(typeid(S), std::move(name)));
}

bool ReadStruct(const StructType& type, void* record, const Json& j, LoadContext& ctx, std::string& error);

// ---- codecs
template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, LoadContext&, std::string& e) {
        // The comma expression sets the message and then returns false; the other codecs use the
        // same form. Numbers are not taken as booleans, so 1 is refused.
        if (!j.is_boolean()) return e = "expected true or false", false;
        out = j.get<bool>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, LoadContext&, std::string& e) {
        // The JSON type decides, not the value: 2.0 is parsed as a floating-point number and
        // refused.
        if (!j.is_number_integer()) return e = "expected a whole number", false;
        out = j.get<T>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext&, std::string& e) {
        // Whole numbers are accepted too, so 3 reads as 3.0.
        if (!j.is_number()) return e = "expected a number", false;
        out = j.get<T>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext&, std::string& e) {
        if (!j.is_string()) return e = "expected a string", false;
        out = j.get<std::string>();
        return true;
    }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumEntries(e);  // the enum's names, found by argument-dependent lookup
};

// An integer is cast straight to the enum, and names are compared only for strings. An enum
// without EnumEntries skips the name branch at compile time and accepts integers alone.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& out, LoadContext&, std::string& e) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<std::underlying_type_t<E>>());
            return true;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                // The value of E{} does not matter; its type lets the compiler find the right
                // EnumEntries.
                for (const auto& [name, value] : EnumEntries(E{}))
                    if (s == name) {
                        out = value;
                        return true;
                    }
                e = "unknown value '" + s + "'";
                return false;
            }
        }
        e = "expected an enum value";
        return false;
    }
};

bool ReadFloats(const Json& j, float* out, int count, std::string& error);
bool ReadColour(const Json& j, glm::vec4& out, std::string& error);

template <>
struct FieldCodec<glm::vec2> {
    static bool Read(const Json& j, glm::vec2& out, LoadContext&, std::string& e) {
        // ReadFloats fills x and y through one pointer, relying on glm storing the components next
        // to each other.
        return ReadFloats(j, &out.x, 2, e);
    }
};
template <>
struct FieldCodec<glm::vec3> {
    static bool Read(const Json& j, glm::vec3& out, LoadContext&, std::string& e) {
        return ReadFloats(j, &out.x, 3, e);
    }
};
template <>
struct FieldCodec<glm::vec4> {
    // A string is read as hex colour pairs scaled to 0..1, while numbers in a list are taken as
    // they are. A list of three gets 1 as its fourth component.
    static bool Read(const Json& j, glm::vec4& out, LoadContext&, std::string& e) { return ReadColour(j, out, e); }
};
template <>
struct FieldCodec<glm::quat> {
    static bool Read(const Json& j, glm::quat& out, LoadContext&, std::string& e) {
        // Converted from a local, so a bad list leaves the field's rotation as it was.
        glm::vec3 euler;
        if (!ReadFloats(j, &euler.x, 3, e)) return false;
        out = QuatFromEuler(euler);
        return true;
    }
};

// Null and the empty string both mean no template. A name is checked for existence but not built,
// so a template may hold a TemplateRef to itself without being a cycle.
template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const Json& j, TemplateRef& out, LoadContext&, std::string& e) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string()) return e = "expected a template name", false;
        out.name = j.get<std::string>();
        if (!out.name.empty() && !TemplateExists(out.name)) return e = "unresolved template '" + out.name + "'", false;
        return true;
    }
};

template <>
struct FieldCodec<AssetName> {
    static bool Read(const Json& j, AssetName& out, LoadContext&, std::string& e) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string()) return e = "expected an asset name", false;
        out.name = j.get<std::string>();
        return true;
    }
};

// Leaves the reference null now and queues the path, because the target may not be built yet. Null
// and an empty path mean no target and queue nothing.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx, std::string& e) {
        out = nullptr;
        if (j.is_null()) return true;
        if (!j.is_string()) return e = "expected an object path", false;
        std::string path = j.get<std::string>();
        if (path.empty()) return true;
        // The callback writes through this address later, so the field must not move before the
        // references are resolved.
        Ref<T>* slot = &out;
        if constexpr (std::is_same_v<T, GameObject>) {
            ctx.AddReference(std::move(path), "", [slot](GameObject* g) {
                *slot = g;
                return true;
            });
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields point at game objects or components");
            ctx.AddReference(std::move(path), typeid(T).name(), [slot](GameObject* g) {
                T* c = g->GetComponent<T>();
                *slot = c;
                // False makes the loader report that the object was found but has no such
                // component.
                return c != nullptr;
            });
        }
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) return e = "expected a list", false;
        // The list replaces the field's default elements instead of adding to them.
        out.clear();
        out.resize(j.size());  // sized once: pending references point into the elements
        for (size_t i = 0; i < j.size(); ++i) {
            std::string inner;
            if (!ReadField(j[i], out[i], ctx, inner)) {
                // Nested lists build up the position: "item 1: item 0: expected a number".
                e = "item " + std::to_string(i) + ": " + inner;
                return false;
            }
        }
        return true;
    }
};

// Keeps lists and references away from the record codec below, which would otherwise match them as
// classes too and make the choice ambiguous. std::string and the glm types need no entry, as a
// full specialisation wins over a partial one.
template <class T>
struct IsListOrRef : std::false_type {};
template <class T>
struct IsListOrRef<std::vector<T>> : std::true_type {};
template <class T>
struct IsListOrRef<Ref<T>> : std::true_type {};

// Types derived from Object are left out, so they can be named by a Ref but not read in place as
// records. The lookup happens on each read, so an unregistered record compiles and is reported
// when content uses it.
template <class S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && !IsListOrRef<S>::value>> {
    static bool Read(const Json& j, S& out, LoadContext& ctx, std::string& e) {
        const StructType* type = FindStructType(typeid(S));
        if (!type) return e = "this record type is not registered for content", false;
        return ReadStruct(*type, &out, j, ctx, e);
    }
};

}  // namespace engine
