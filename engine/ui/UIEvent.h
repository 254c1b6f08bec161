#pragma once
// The listeners of a control's event (a click, a value change). Listeners
// added at run time and actions named in content share one list; Set()
// replaces everything with one listener.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/ComponentAction.h"

namespace engine::ui {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener fn) {
        if (fn) listeners_.push_back(std::make_shared<Listener>(std::move(fn)));
    }
    // A content action; `self` is used when the action names no target.
    void AddAction(ComponentAction action, GameObject* self) {
        Ref<GameObject> owner = self;
        AddListener([action = std::move(action), owner](Args... args) {
            ActionArgument dynamic;
            if constexpr (sizeof...(Args) == 1) dynamic = ToArgument(args...);
            action.Invoke(owner.get(), dynamic);
        });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // The one listener from now on.
    void Set(Listener fn) {
        listeners_.clear();
        AddListener(std::move(fn));
    }
    size_t listenerCount() const { return listeners_.size(); }

    // Runs over a snapshot: a listener may change the list.
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& l : snapshot) (*l)(args...);
    }

private:
    template <class A>
    static ActionArgument ToArgument(const A& a) {
        using V = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                      std::is_same_v<V, std::string>)
            return a;
        else
            return {};
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine::ui
