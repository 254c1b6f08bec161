#pragma once
// The test network's full-screen advert as players see it: an opaque panel over the whole screen
// (it takes every touch) with the format and placement, a countdown to the reward point, a
// "Learn more" button (a click on the advert) and the close button. Closing before the countdown has
// run out closes the advert early, so a rewarded one grants nothing.
//
// MediationSdk builds it in the running world when a full-screen advert is displayed; it removes
// itself once the advert has ended. Objects, under the canvas "Test Advert": "Backdrop", "Title",
// "Countdown", "Learn More" and "Close" (each button with a "Label" text).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace platform {

class MediationAdPanel : public engine::Component {
public:
    static constexpr const char* kCanvasName = "Test Advert";
    // Above the game's screens, below the privacy popup (which must stay answerable).
    static constexpr int kSortingOrder = 31000;

    // Builds the panel for the advert on screen in `world` on a new persistent canvas.
    static MediationAdPanel* Build(engine::World& world);

    engine::ui::Button* closeButton() const { return close_.get(); }
    engine::ui::Button* learnMoreButton() const { return learnMore_.get(); }
    // "Reward in 3 s", "Advert ends in 3 s", "You can close the advert".
    std::string countdownText() const;

    void Update() override;

private:
    void Refresh();

    engine::Ref<engine::ui::Text> countdown_;
    engine::Ref<engine::ui::Button> close_;
    engine::Ref<engine::ui::Button> learnMore_;
};

}  // namespace platform
