#pragma once
// The tester panel: buttons that show each kind of advert, log a test event and fetch the remote
// configuration, and a few lines about the SDK's state (never keys or identifiers). The facade
// creates it when the remote switch "TESTER_GUI_ON" is exactly "TRUE"; it stays hidden until a
// tester taps the four screen corners clockwise from the top left, each within two seconds of
// the last (the same taps hide it again). It is described through engine/ui's DevPanel, which the
// window draws; headless runs and tests use the same model.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/ui/DevPanel.h"

namespace Zentari::HyperCasual {

class TesterGUI : public engine::Component {
public:
    static constexpr const char* kTitle = "Tester";
    static constexpr const char* kPlacement = "tester";
    static constexpr const char* kTestEvent = "tester_test_event";
    static constexpr double kTapWindowSeconds = 2.0;
    static constexpr float kCornerFraction = 0.12f;

    const std::shared_ptr<engine::DevPanel>& panel() const { return panel_; }
    bool unlocked() const { return panel_ && panel_->visible; }

    void Awake() override;
    void Update() override;

private:
    // Which corner a press is in, clockwise from the top left (0..3), or -1.
    int CornerOf(float x, float y) const;
    void OnCornerPress(int corner);
    void RefreshLines();

    std::shared_ptr<engine::DevPanel> panel_;
    engine::Subscription registration_;
    int nextCorner_ = 0;
    double lastTap_ = 0;
    double lastRefresh_ = 0;
};

}  // namespace Zentari::HyperCasual
