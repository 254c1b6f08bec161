#pragma once
// Developer panels described without drawing: a title, a few lines of text and buttons. Whoever
// owns a panel adds it here and keeps the returned subscription; the window's developer overlay
// draws every visible panel (buttons call their action on the main thread, between frames), and
// tests press the buttons through the model. The engine knows nothing of what the buttons do.
//
//   auto panel = std::make_shared<engine::DevPanel>();
//   panel->title = "Tester";
//   panel->buttons.push_back({"Log test event", [] { ... }});
//   subscription_ = engine::DevPanels::Add(panel);   // removed when the subscription goes
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Notification.h"

namespace engine {

struct DevPanelButton {
    std::string label;
    std::function<void()> onClick;
};

struct DevPanel {
    std::string title;
    bool visible = false;
    std::vector<std::string> lines;
    std::vector<DevPanelButton> buttons;

    // Presses the button with this label; false when there is none.
    bool Press(const std::string& label) const;
};

class DevPanels {
public:
    [[nodiscard]] static Subscription Add(const std::shared_ptr<DevPanel>& panel);
    // The panels added and not yet removed, in the order added.
    static std::vector<std::shared_ptr<DevPanel>> All();
};

}  // namespace engine
