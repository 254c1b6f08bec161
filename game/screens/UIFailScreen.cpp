/*
 * Presents a lost run and handles the two ways out of it. Show_WithText is the full entry: it runs
 * Show, sets the text, decides on the revive button, places the retry button and starts polling
 * for an advert. A revive acts only after a watched advert, while a retry goes through UIManager,
 * with or without an interstitial. The two share retried_: once a retry is chosen, a later revive
 * answer is ignored until the next Show clears the flag.
 */
#include "game/screens/UIFailScreen.h"

#include <glm/glm.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "framework/utility/CInvoker.h"
#include "game/economy/BuyHealth.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/ABTestManager.h"

namespace game {

engine::Ref<UIFailScreen> UIFailScreen::instance;

namespace {
const bool registered = engine::RegisterComponent<UIFailScreen>("UIFailScreen")
                            .Inherits<UIBaseScreen>()
                            .Field("RVButton", &UIFailScreen::RVButton)
                            .Field("retryButton", &UIFailScreen::retryButton)
                            .Field("failText", &UIFailScreen::failText)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIFailScreen>("OnClickRevive", &UIFailScreen::OnClickRevive) &&
                     engine::ui::RegisterAction<UIFailScreen>("OnClickRetry", &UIFailScreen::OnClickRetry);

using SDKManager::Ads;
using SDKManager::AdVariant;

constexpr const char* kNoBuyHealth = "BuyHealth is not found, is the object active and in the scene?";
}  // namespace

std::string_view UIFailScreen::FailText(LevelFailState state) {
    switch (state) {
        case LevelFailState::NoLives:
            return "You Ran out of Lives!";
        case LevelFailState::NoTime:
            return "You Ran out of Time!";
        case LevelFailState::FellOffMap:
            return "Wasted!";
    }
    // The switch has no default, so a value without a case ends up here and gives an empty text.
    return "";
}

void UIFailScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UIFailScreen::Show() {
    UIBaseScreen::Show();
    retried_ = false;
    if (!BuyHealth::instance) engine::Log::Error("{}", kNoBuyHealth);
}

void UIFailScreen::Show_WithText(LevelFailState state) {
    Show();
    lastState_ = state;
    if (failText) failText->SetText(std::string(FailText(state)));
    // No revive after a fall off the map.
    if (RVButton) RVButton->gameObject().SetActive(state != LevelFailState::FellOffMap);
    PlaceRetryButton();
    GetRV();
}

void UIFailScreen::PlaceRetryButton() {
    engine::ui::RectTransform* rect = retryButton ? retryButton->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) return;
    // The flag is read at each Show_WithText, so a change takes effect the next time the screen is
    // shown that way. Only y is written; the authored x stays.
    rect->anchoredPosition.y =
        Zentari::HyperCasual::ABTestManager::useAlternateButtonPlacements ? kAlternateRetryY : kRetryY;
}

void UIFailScreen::GetRV() {
    // The recheck is GetRV itself, so the poll repeats each second until an advert is available.
    PollRewarded(AdVariant::RV_REVIVE, RVButton.get(), [this] { GetRV(); });
}

void UIFailScreen::OnClickRevive() {
    if (!BuyHealth::instance) {
        engine::Log::Error("{}", kNoBuyHealth);
        if (RVButton) RVButton->SetInteractable(false);
        return;
    }
    // Capturing a plain `this` is enough in both lambdas, because RequestRewarded calls them only
    // after finding that the screen still exists.
    RequestRewarded(
        AdVariant::RV_REVIVE, [this] { return !retried_; },
        [this](bool watched) {
            if (!watched) {
                // After an unwatched advert the button is set afresh from availability, and
                // polling resumes if there is none.
                GetRV();
                return;
            }
            // Looked up again because the object seen at the click may be gone by the time the
            // answer arrives.
            BuyHealth* buy = BuyHealth::instance.get();
            if (!buy) {
                engine::Log::Error("{}", kNoBuyHealth);
                return;
            }
            buy->ResetPlayerHealth();
            // Without PlayerReferences the time limit is left alone and the revive still goes on.
            if (PlayerReferences* refs = PlayerReferences::instance.get())
                refs->GameTimer = PlayerReferences::kNoTimeLimit;
            OnRevive();
            Hide();
        });
}

void UIFailScreen::OnRevive() {
    engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Active();
    if (!vehicle) {
        engine::Log::Warning("UIFailScreen: no active player vehicle; no obstacles cleared");
        return;
    }
    const glm::vec3 centre = vehicle->transform().position();
    // The distance is three-dimensional, so height counts, and the comparison is strict. A hazard
    // offset by (9, 0, 12) is exactly 15 away and stays on; one at (9, 0, 11) is about 14.2 away
    // and is turned off.
    for (engine::GameObject* hazard : world().FindGameObjectsWithTag("EnvironmentHitable"))
        if (glm::distance(hazard->transform().position(), centre) < kClearRadius) hazard->SetActive(false);
}

void UIFailScreen::RestartLevel() {
    if (UIManager* ui = UIManager::instance.get())
        ui->Restart();
    else
        engine::Log::Error("UIFailScreen: no UIManager in the scene");
}

void UIFailScreen::OnClickRetry() {
    if (retried_) return;
    // Set before the advert is requested, so a second press during it returns at the guard above,
    // and a pending revive answer fails its stillOpen check.
    retried_ = true;
    if (!Ads::IsInterstitialAvailable(AdVariant::I_RETRY, "")) {
        RestartLevel();
        return;
    }
    const engine::Ref<UIFailScreen> self(this);
    Ads::ShowInterstitial(AdVariant::I_RETRY, [self] {
        // The scene may have moved on while the advert played.
        if (self) RestartLevel();
    });
}

}  // namespace game
