/*
 * Keeps one process-wide table from component type and operation name to a callable, and reads and
 * runs the content actions that refer to it. AddAction fills the table; the codec's Read checks an
 * action against it, so an operation has to be registered before content naming it is read. Invoke
 * later walks the components of the target object and repeats the lookup by each one's dynamic
 * type, then by its registered bases. "SetActive" can bypass the table, because it acts on the
 * game object itself.
 */
#include "engine/ui/ComponentAction.h"

#include <map>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine::ui {
namespace {

// A function-local static is built on first use, so registrations that run during static
// initialisation of other source files find a constructed table.
std::map<std::pair<std::type_index, std::string>, ActionFn, std::less<>>& Table() {
    static std::map<std::pair<std::type_index, std::string>, ActionFn, std::less<>> table;
    return table;
}

// Depth-first search: the type's own entry wins over its bases, and bases are tried in their
// listed order. The depth limit ends the recursion if registered bases form a cycle. The result
// points into the map, whose nodes stay put as entries are added.
const ActionFn* FindIn(std::type_index type, std::string_view method, int depth = 0) {
    if (depth > 16) return nullptr;
    auto& table = Table();
    if (auto it = table.find(std::pair{type, std::string(method)}); it != table.end()) return &it->second;
    if (const ComponentType* t = ComponentRegistry::Find(type))
        for (const std::type_index& base : t->bases)
            if (const ActionFn* fn = FindIn(base, method, depth + 1)) return fn;
    return nullptr;
}

bool IsOrDerivesFrom(std::type_index type, std::string_view name, int depth = 0) {
    const ComponentType* t = ComponentRegistry::Find(type);
    if (!t || depth > 16) return false;
    if (t->name == name) return true;
    for (const std::type_index& base : t->bases)
        if (IsOrDerivesFrom(base, name, depth + 1)) return true;
    return false;
}

}  // namespace

// Registering the same type and name again replaces the earlier callable.
void AddAction(std::type_index type, std::string method, ActionFn fn) {
    Table()[std::pair{type, std::move(method)}] = std::move(fn);
}

const ActionFn* FindAction(const Component& component, std::string_view method) {
    return FindIn(typeid(component), method);
}

bool TypeHasAction(std::string_view componentType, std::string_view method) {
    const ComponentType* t = ComponentRegistry::Find(componentType);
    return t && FindIn(t->type, method) != nullptr;
}

bool AnyTypeHasAction(std::string_view method) {
    for (const auto& [key, fn] : Table())
        if (key.second == method) return true;
    return false;
}

bool ComponentAction::Invoke(GameObject* fallback, const ActionArgument& dynamicArgument) const {
    GameObject* g = target ? target.get() : fallback;
    if (!g) {
        Log::Warning("action '{}': its target object is gone", method);
        return false;
    }
    // The action's own argument wins: with 2 written in content, a caller passing true still
    // delivers 2.
    const ActionArgument& arg = std::holds_alternative<std::monostate>(argument) ? dynamicArgument : argument;
    if (method == "SetActive" && (component.empty() || component == "GameObject")) {
        // Numbers convert, so 1 activates the object; a string or no argument at all gives false
        // and deactivates it.
        g->SetActive(detail::ArgumentAs<bool>(arg));
        return true;
    }
    // Snapshot: the call may add components to the object.
    std::vector<Ref<Component>> candidates;
    for (const auto& c : g->components()) candidates.emplace_back(c.get());
    for (const Ref<Component>& ref : candidates) {
        Component* c = ref.get();
        if (!c || c->isDestroying()) continue;
        if (!component.empty() && !IsOrDerivesFrom(typeid(*c), component)) continue;
        // Component order decides when several offer the operation. One that lacks it is passed
        // over and the search goes on.
        if (const ActionFn* fn = FindAction(*c, method)) {
            (*fn)(*c, arg);
            return true;
        }
    }
    Log::Warning("action '{}': no component{}{} on '{}' offers it", method, component.empty() ? "" : " ", component,
                 g->name());
    return false;
}

}  // namespace engine::ui

namespace engine {

bool FieldCodec<ui::ComponentAction>::Read(const Json& j, ui::ComponentAction& out, LoadContext& ctx,
                                           std::string& error) {
    if (!j.is_object()) return error = "expected an action { \"method\": ... }", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Unknown keys are errors, so a misspelt key fails at load instead of being ignored.
        if (key != "target" && key != "component" && key != "method" && key != "argument")
            return error = "unknown action key '" + key + "'", false;
    }
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        return error = "an action needs a \"method\"", false;
    out.method = method->get<std::string>();
    const bool objectOperation = out.method == "SetActive";
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) return error = "\"component\" must be a type name", false;
        out.component = c->get<std::string>();
        // For SetActive an empty name and "GameObject" mean the same. The name is cleared below,
        // and Invoke takes an empty component as the object itself.
        if (objectOperation && (out.component.empty() || out.component == "GameObject")) out.component = "GameObject";
        if (out.component == "GameObject" && !objectOperation)
            return error = "a game object offers only 'SetActive'", false;
        if (out.component == "GameObject") out.component.clear();
        if (!out.component.empty() && !ComponentRegistry::Find(out.component))
            return error = "unknown component type '" + out.component + "'", false;
        if (!out.component.empty() && !ui::TypeHasAction(out.component, out.method))
            return error = out.component + " has no operation '" + out.method + "'", false;
    } else if (!objectOperation && !ui::AnyTypeHasAction(out.method)) {
        // This shows only that some type offers the operation; whether the target carries such a
        // component is found out in Invoke.
        return error = "no component type has an operation '" + out.method + "'", false;
    }
    if (auto a = j.find("argument"); a != j.end()) {
        // Integers are tested before numbers in general, since is_number also accepts them. A null
        // leaves the argument unset, so Invoke uses the caller's dynamic one.
        if (a->is_boolean())
            out.argument = a->get<bool>();
        else if (a->is_number_integer())
            out.argument = a->get<int>();
        else if (a->is_number())
            out.argument = a->get<float>();
        else if (a->is_string())
            out.argument = a->get<std::string>();
        else if (!a->is_null())
            return error = "\"argument\" must be a bool, number or string", false;
    }
    if (auto t = j.find("target"); t != j.end()) {
        std::string inner;
        if (!ReadField(*t, out.target, ctx, inner)) return error = "target: " + inner, false;
    }
    return true;
}

}  // namespace engine
