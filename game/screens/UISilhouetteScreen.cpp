/*
 * Shows how close the next vehicle is to being unlocked and leads the player on to the next level
 * or the map. Show counts one more play and starts two animations, the silhouette's fill and the
 * tier meter; the first ends in FinishFill, which sets the buttons, the second in RunTierStep,
 * which may bring a gift. Both ways out go through Leave. The flags reset by Show let the tier
 * step, the hand-over and the leaving happen once per showing, whichever of the animations,
 * presses and advert answers comes first.
 */
#include "game/screens/UISilhouetteScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/fx/ValueAnimation.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelMapDisplay.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"
#include "game/skins/ShopManager.h"
#include "sdk/ads/Ads.h"

namespace game {

engine::Ref<UISilhouetteScreen> UISilhouetteScreen::instance;

namespace {
const bool registered = engine::RegisterComponent<UISilhouetteScreen>("UISilhouetteScreen")
                            .Inherits<UIBaseScreen>()
                            .Field("silhouetteDisplay", &UISilhouetteScreen::silhouetteDisplay)
                            .Field("Progress", &UISilhouetteScreen::Progress)
                            .Field("GetItButton", &UISilhouetteScreen::GetItButton)
                            .Field("continueButton", &UISilhouetteScreen::continueButton)
                            .Field("silhouetteFill", &UISilhouetteScreen::silhouetteFill)
                            .Field("noobMeter", &UISilhouetteScreen::noobMeter)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<UISilhouetteScreen>("OnClickGetIt", &UISilhouetteScreen::OnClickGetIt) &&
    engine::ui::RegisterAction<UISilhouetteScreen>("OnClickLoseIt", &UISilhouetteScreen::OnClickLoseIt);

using SDKManager::AdVariant;

// The frame is the fill's parent object; a fill without a parent stands in for its own frame.
engine::GameObject* FrameOf(engine::ui::Image* fill) {
    if (!fill) return nullptr;
    engine::Transform* parent = fill->transform().parent();
    return parent ? &parent->gameObject() : &fill->gameObject();
}
}  // namespace

// Rounds to the nearest whole number: 0.456 gives 46%, and 0.996 already reads 100%.
std::string UISilhouetteScreen::ProgressText(float fill) {
    return "PROGRESS: " + std::to_string(static_cast<int>(std::lround(fill * 100.0f))) + "%";
}

void UISilhouetteScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
    // A content file cannot name an image's kind (its "type" key names the component), so the fill is set here.
    if (silhouetteFill) silhouetteFill->type = engine::ui::ImageType::Filled;
}

void UISilhouetteScreen::OnDestroy() {
    // Both animations have callbacks that capture this, so they are stopped before the object
    // goes.
    fill_.Kill();
    meter_.Kill();
    if (instance.get() == this) instance = nullptr;
}

// The id "NONE" counts as no vehicle, so callers need only test for null.
VehicleUnlockManager::VehicleUnlock* UISilhouetteScreen::vehicle() const {
    return nextVehicle.id == "NONE" ? nullptr : nextVehicle.data();
}

void UISilhouetteScreen::Show() {
    left_ = false;
    handedOver_ = false;
    fillDone_ = false;
    tierStepDone_ = false;

    VehicleUnlockManager::VehicleUnlock* next = VehicleUnlockManager::GetNextVehicle();
    nextVehicle = next ? VehicleUnlockManager::VehicleReference(next->ID) : VehicleUnlockManager::VehicleReference();
    if (engine::GameObject* frame = FrameOf(silhouetteFill.get())) frame->SetActive(next != nullptr);
    if (next && next->isSkin)
        if (const SkinManager::Skin* skin = next->skin.data()) ShopManager::onChangeSkin.Raise(*skin);

    UIBaseScreen::Show();
    UiHud::SetVisible(false);
    // Stays hidden until FinishFill finds the vehicle fully unlocked.
    if (GetItButton) GetItButton->gameObject().SetActive(false);

    if (next) {
        if (silhouetteDisplay) {
            silhouetteDisplay->gameObject().SetActive(true);
            silhouetteDisplay->RefreshVehicle();
        }
        if (Progress) Progress->gameObject().SetActive(true);
        // The play is counted before unlockDT is read, so the fill runs up to a value that
        // includes it.
        next->SetCurrentPlays(next->currentPlays() + 1);
        const float from = silhouetteFill ? silhouetteFill->fillAmount() : 0.0f;
        const float to = std::clamp(next->unlockDT(), 0.0f, 1.0f);
        fill_.Kill();
        // The end points are captured by value because the callback outlives this call. From 0.4
        // to 0.6, t = 0.5 draws 0.5 and reads 50%.
        fill_ = engine::AnimateValue(
            world(), kMeterSeconds,
            [this, from, to](float t) {
                const float fill = from + (to - from) * t;
                if (silhouetteFill) silhouetteFill->SetFillAmount(fill);
                if (Progress) Progress->SetText(ProgressText(fill));
            },
            [this] { FinishFill(); }, this);
    } else {
        if (Progress) Progress->gameObject().SetActive(false);
        if (continueButton) continueButton->SetText("CONTINUE");
        fillDone_ = true;
    }
    StartTierMeter();
    GetRV();
}

void UISilhouetteScreen::FinishFill() {
    fillDone_ = true;
    const VehicleUnlockManager::VehicleUnlock* next = vehicle();
    // Uses the unclamped value, so 1.2 counts as full just as 1 does; the clamp in Show only
    // limits what is drawn.
    const bool full = next && next->unlockDT() >= 1;
    if (GetItButton) GetItButton->gameObject().SetActive(full);
    if (continueButton) continueButton->SetText(full ? "LOSE IT" : "CONTINUE");
}

// Without a tier or a meter there is nothing to animate, and the tier step runs at once.
void UISilhouetteScreen::StartTierMeter() {
    const TierManager::Tier* tier = TierManager::MeterTier();
    if (!tier || !noobMeter) {
        RunTierStep(true);
        return;
    }
    const float from = noobMeter->value();
    const float to = tier->MeterValue();
    meter_.Kill();
    meter_ = engine::AnimateValue(
        world(), kMeterSeconds,
        [this, from, to](float t) {
            if (noobMeter) noobMeter->SetValueWithoutNotify(from + (to - from) * t);
        },
        [this] { RunTierStep(true); }, this);
}

void UISilhouetteScreen::RunTierStep(bool showGift) {
    if (tierStepDone_) return;
    // Set before the work, so the end of the animation and Leave cannot both take the step.
    tierStepDone_ = true;
    // An animation still running would write over the meter value set below.
    meter_.Kill();
    const TierManager::Tier* tier = TierManager::MeterTier();
    if (!tier) return;
    const TierManager::UnlockResult result = TierManager::UnlockStep(*tier);
    if (noobMeter) noobMeter->SetValueWithoutNotify(result.meter);
    if (!result.gift) return;
    UIGiftScreen* gifts = UIGiftScreen::instance.get();
    // The gift is worn directly when the player is already leaving or no gift screen exists.
    if (showGift && gifts) {
        gifts->Show(*result.gift);
    } else if (const SkinManager::Skin* skin = result.gift->data()) {
        UIGiftScreen::WearGift(*skin);
    }
}

// Starts itself again from its own callback and stops once the player has left.
void UISilhouetteScreen::GetRV() {
    PollRewarded(AdVariant::RV_UNLOCK_VEHICLE, GetItButton.get(), [this] {
        if (!left_) GetRV();
    });
}

void UISilhouetteScreen::OnClickGetIt() {
    if (left_ || advertPending()) return;
    RequestRewarded(
        AdVariant::RV_UNLOCK_VEHICLE, [this] { return !left_; },
        [this](bool watched) {
            if (watched)
                Leave();
            else
                GetRV();
        });
    HandOver();
}

void UISilhouetteScreen::OnClickLoseIt() {
    if (left_) return;
    const VehicleUnlockManager::VehicleUnlock* next = vehicle();
    const bool full = next && next->unlockDT() >= 1;
    Leave();
    if (full) HandOver();
}

// The flag outlasts a declined advert: if GET IT was pressed first, a later LOSE IT does not set
// the skin again.
void UISilhouetteScreen::HandOver() {
    if (handedOver_) return;
    const VehicleUnlockManager::VehicleUnlock* next = vehicle();
    if (!next || !next->isSkin) return;
    handedOver_ = true;
    next->SetSkin();
    if (const SkinManager::Skin* skin = next->skin.data()) skin->ForceSkinActive();
}

void UISilhouetteScreen::Leave() {
    if (left_) return;
    left_ = true;
    EnableButtons(false);
    // The player may leave before the tier meter has stopped: its step still counts, and its gift is
    // worn now rather than shown over what comes next.
    RunTierStep(false);
    // A gift screen opened when the meter finished may still be up and would cover what follows.
    if (UIGiftScreen* gifts = UIGiftScreen::instance.get(); gifts && gifts->isVisible()) gifts->HideInstant();
    const LevelManager* manager = LevelManager::instance.get();
    const int stored = engine::Settings::Get().GetInt(manager ? manager->levelsId : std::string("Level"), 0);
    LevelMapDisplay* map = LevelMapDisplay::instance.get();
    // The map opens only if the stored level allows it and a map exists; otherwise the level scene
    // is loaded.
    if (!OpensWorldMap(stored) || !map) {
        LevelManager::LoadScene();
        return;
    }
    HideInstant();
    if (silhouetteDisplay) silhouetteDisplay->gameObject().SetActive(false);
    map->Refresh();
}

void UISilhouetteScreen::Hide() {
    UIBaseScreen::Hide();
    UiHud::SetVisible(true);
}

}  // namespace game
