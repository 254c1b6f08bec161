#pragma once
// Component operations that content files can name, so a button's click or
// an animation's end event can call game code without engine changes.
//
// Register an operation once, in the component's .cpp:
//   static const bool actions = engine::ui::RegisterAction<UIBaseScreen>("Hide", &UIBaseScreen::Hide) &&
//                               engine::ui::RegisterAction<UIRatingScreen>("OnClickStar",
//                               &UIRatingScreen::OnClickStar);
// Content names it:
//   { "target": "Canvas/Rating", "component": "UIRatingScreen", "method": "OnClickStar", "argument": 2 }
// "target" defaults to the object holding the button (or animator); "component"
// may be left out (the first component offering the operation is used) and
// may name a registered base type. Operations take nothing, or one bool, int,
// float or string. An operation registered on a base type is found from
// derived types that list the base with Inherits<Base>().
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

using ActionArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct ComponentAction {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    ActionArgument argument;

    // Calls the operation; `fallback` is used when no target was given and
    // `dynamicArgument` when the action has no argument of its own. Returns
    // false (with a logged warning) when nothing could be called.
    bool Invoke(GameObject* fallback, const ActionArgument& dynamicArgument = {}) const;
};

using ActionFn = std::function<void(Component&, const ActionArgument&)>;
void AddAction(std::type_index type, std::string method, ActionFn fn);
// The operation `method` of the component's type or of its registered bases.
const ActionFn* FindAction(const Component& component, std::string_view method);
// Whether a registered component type (or one of its bases) offers the operation.
bool TypeHasAction(std::string_view componentType, std::string_view method);
bool AnyTypeHasAction(std::string_view method);

namespace detail {
template <class V>
V ArgumentAs(const ActionArgument& a) {
    if constexpr (std::is_same_v<V, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return {};
    } else {
        if (auto* b = std::get_if<bool>(&a)) return static_cast<V>(*b);
        if (auto* i = std::get_if<int>(&a)) return static_cast<V>(*i);
        if (auto* f = std::get_if<float>(&a)) return static_cast<V>(*f);
        return V{};
    }
}
}  // namespace detail

template <class T, class C>
bool RegisterAction(std::string method, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    AddAction(typeid(T), std::move(method), [fn](Component& c, const ActionArgument&) { (static_cast<T&>(c).*fn)(); });
    return true;
}

template <class T, class C, class A>
bool RegisterAction(std::string method, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using V = std::remove_cvref_t<A>;
    static_assert(
        std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, std::string>,
        "operations take nothing, or one bool, int, float or string");
    AddAction(typeid(T), std::move(method),
              [fn](Component& c, const ActionArgument& a) { (static_cast<T&>(c).*fn)(detail::ArgumentAs<V>(a)); });
    return true;
}

// Any callable taking (T&) or (T&, const ActionArgument&).
template <class T, class F>
bool RegisterActionFn(std::string method, F fn) {
    AddAction(typeid(T), std::move(method), [fn](Component& c, const ActionArgument& a) {
        if constexpr (std::is_invocable_v<F, T&, const ActionArgument&>)
            fn(static_cast<T&>(c), a);
        else
            fn(static_cast<T&>(c));
    });
    return true;
}

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::ComponentAction> {
    static bool Read(const Json& j, ui::ComponentAction& out, LoadContext& ctx, std::string& error);
};
}  // namespace engine
