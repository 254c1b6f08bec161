/*
 * Describes a developer panel and toggles it by a sequence of corner presses. Awake builds the
 * buttons and registers the panel; Update turns pointer presses into corner numbers, feeds them to
 * the sequence and refreshes the status lines while the panel is visible.
 */
#include "sdk/core/TesterPanel.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"
#include "framework/host/Core.h"
#include "sdk/core/Analytics.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/MivexVersion.h"

namespace Zentari::HyperCasual {

void TesterGUI::Awake() {
    panel_ = std::make_shared<engine::DevPanel>();
    panel_->title = kTitle;
    panel_->buttons = {
        {"Show interstitial", [] { Mivex::ShowInterstitial(kPlacement); }},
        {"Show rewarded", [] { Mivex::ShowRewarded(kPlacement); }},
        {"Show banner", [] { Mivex::ShowBanner(); }},
        {"Hide banner", [] { Mivex::HideBanner(); }},
        {"Log test event", [] { ::SDKManager::Analytics::TrackEvent(kTestEvent); }},
        {"Fetch remote config",
         [] {
             // The service is looked up at each click, so the button does nothing while none is
             // registered.
             if (auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>())
                 remote->FetchRemoteConfig();
         }},
    };
    RefreshLines();
    registration_ = engine::DevPanels::Add(panel_);
}

void TesterGUI::RefreshLines() {
    panel_->lines = {
        fmt::format("SDK {}", MivexVersion::Version),
        fmt::format("adverts initialising: {}", Mivex::InitializationComplete() ? "yes" : "no"),
        fmt::format("interstitial ready: {}  rewarded ready: {}", Mivex::IsInterstitialReady(kPlacement) ? "yes" : "no",
                    Mivex::IsRewardedReady(kPlacement) ? "yes" : "no")};
}

int TesterGUI::CornerOf(float x, float y) const {
    // Used when there is no UI system. On this size the corners are 230.4 wide and 129.6 high, so
    // x = 100, y = 1000 is the top left (0): y grows upwards.
    glm::vec2 screen{1920, 1080};
    if (auto* ui = world().GetSystem<engine::ui::UISystem>()) screen = ui->screenSize();
    const bool left = x <= screen.x * kCornerFraction, right = x >= screen.x * (1 - kCornerFraction);
    const bool bottom = y <= screen.y * kCornerFraction, top = y >= screen.y * (1 - kCornerFraction);
    if (top && left) return 0;
    if (top && right) return 1;
    if (bottom && right) return 2;
    if (bottom && left) return 3;
    return -1;
}

void TesterGUI::OnCornerPress(int corner) {
    const double now = world().time().realtimeSinceStartup;
    // Applies only once a sequence has begun; a gap of exactly two seconds still counts.
    if (nextCorner_ > 0 && now - lastTap_ > kTapWindowSeconds) nextCorner_ = 0;
    if (corner != nextCorner_) {
        // A wrong corner restarts the sequence, and the top left already counts as its first tap.
        // Taps 0, 1, 2, 3 raise nextCorner_ to 4 and toggle the panel; 0, 2 drops it to 0, and 0,
        // 0 leaves it at 1.
        nextCorner_ = corner == 0 ? 1 : 0;
        lastTap_ = now;
        return;
    }
    lastTap_ = now;
    if (++nextCorner_ < 4) return;
    nextCorner_ = 0;
    panel_->visible = !panel_->visible;
}

void TesterGUI::Update() {
    if (engine::InputSystem* input = world().GetSystem<engine::InputSystem>()) {
        for (const engine::PointerEvent& e : input->pointerEvents()) {
            if (e.type != engine::PointerEvent::Type::Down) continue;
            const int corner = CornerOf(e.position.x, e.position.y);
            if (corner >= 0)
                OnCornerPress(corner);
            else
                nextCorner_ = 0;
        }
    }
    // Readiness checks may ask the cross-promotion service for an advert: once a second is plenty.
    const double now = world().time().realtimeSinceStartup;
    if (panel_->visible && now - lastRefresh_ >= 1.0) {
        lastRefresh_ = now;
        RefreshLines();
    }
}

}  // namespace Zentari::HyperCasual
