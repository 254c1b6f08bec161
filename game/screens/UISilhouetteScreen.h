#pragma once
// The unlock-progress screen, shown once after each collected level reward:
// the silhouette of the next vehicle fills by one play, and the tier meter
// moves to the next tier's progress (where a full tier unlocks and opens the
// gift screen). A full vehicle is taken with a rewarded advert ("GET IT",
// handed over at the press) or left ("LOSE IT", still handed over). Leaving
// reloads the scene, or every fifth level opens the world map.
//
// Per show, the hand-over and the leave each run at most once, and a tier
// step not run yet when the player leaves runs before the scene moves on; its
// gift is worn then, without a gift screen over the world map.
#include <optional>

#include "engine/core/Object.h"
#include "engine/fx/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/economy/SilhouetteDisplay.h"
#include "game/economy/TierManager.h"
#include "game/economy/VehicleUnlockManager.h"
#include "game/screens/UIBaseScreen.h"

namespace game {

class UISilhouetteScreen : public UIBaseScreen {
public:
    static engine::Ref<UISilhouetteScreen> instance;

    engine::Ref<SilhouetteDisplay> silhouetteDisplay;
    engine::Ref<engine::ui::Text> Progress;
    engine::Ref<engine::ui::Button> GetItButton;
    engine::Ref<engine::ui::Text> continueButton;
    engine::Ref<engine::ui::Image> silhouetteFill;
    engine::Ref<engine::ui::Slider> noobMeter;
    VehicleUnlockManager::VehicleReference nextVehicle;  // "NONE" when every vehicle is earned

    static constexpr float kMeterSeconds = 1.0f;
    static constexpr float kAdvertRecheck = 1.0f;
    static constexpr int kWorldMapEvery = 5;

    using UIBaseScreen::Show;
    void Show() override;
    void Hide() override;
    void OnClickGetIt();
    void OnClickLoseIt();

    // "PROGRESS: 25%".
    static std::string ProgressText(float fill);
    // The world map opens after this stored level number.
    static bool OpensWorldMap(int storedLevel) { return storedLevel % kWorldMapEvery == 0; }

    bool left() const { return left_; }
    bool handedOver() const { return handedOver_; }
    bool tierStepDone() const { return tierStepDone_; }
    // The meters have stopped: the leave caption and the take button are final.
    bool metersDone() const { return fillDone_ && tierStepDone_; }

    void Awake() override;
    void OnDestroy() override;

private:
    VehicleUnlockManager::VehicleUnlock* vehicle() const;
    void FinishFill();
    void StartTierMeter();
    // The tier unlock step for the meter's tier; `showGift` opens the gift screen for its gift.
    void RunTierStep(bool showGift);
    void GetRV();
    void HandOver();
    void Leave();

    engine::TweenHandle fill_;
    engine::TweenHandle meter_;
    bool left_ = false;
    bool handedOver_ = false;
    bool fillDone_ = false;
    bool tierStepDone_ = false;
};

}  // namespace game
