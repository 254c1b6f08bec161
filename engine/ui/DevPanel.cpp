/*
 * Keeps a process-wide list of shared panels: Add appends one and returns a subscription that
 * takes it out again, while All hands out a copy, so a caller's loop is unaffected by later
 * additions and removals.
 */
#include "engine/ui/DevPanel.h"

#include <algorithm>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
std::vector<std::shared_ptr<DevPanel>>& Panels() {
    static std::vector<std::shared_ptr<DevPanel>> panels;
    return panels;
}
const ProcessState::Entry kReset{"engine.dev-panels", [] { Panels().clear(); }};
}  // namespace

// The first button with the label wins, and one without an action still counts as pressed.
bool DevPanel::Press(const std::string& label) const {
    for (const auto& b : buttons)
        if (b.label == label) {
            if (b.onClick) b.onClick();
            return true;
        }
    return false;
}

Subscription DevPanels::Add(const std::shared_ptr<DevPanel>& panel) {
    if (!panel) return {};
    Panels().push_back(panel);
    // The callback holds the panel weakly, so the subscription alone does not keep it alive.
    std::weak_ptr<DevPanel> weak = panel;
    return Subscription([weak] {
        auto& panels = Panels();
        panels.erase(std::remove_if(panels.begin(), panels.end(),
                                    [&](const std::shared_ptr<DevPanel>& p) { return p == weak.lock() || !p; }),
                     panels.end());
    });
}

std::vector<std::shared_ptr<DevPanel>> DevPanels::All() { return Panels(); }

}  // namespace engine
