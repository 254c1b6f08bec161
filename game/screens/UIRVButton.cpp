/*
 * Keeps a button's interactable flag in step with advert availability. CheckRV turns the button
 * off and starts a chain of delayed calls, in which each Poll either turns the button on again or
 * schedules the next call. polling_ tells whether the chain is running, and pollGeneration_ marks
 * the newest call so that older ones do nothing.
 */
#include "game/screens/UIRVButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utility/CInvoker.h"
#include "sdk/ads/Ads.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<UIRVButton>("UIRVButton")
                            .Field("rewardedVariant", &UIRVButton::rewardedVariant)
                            .Field("button", &UIRVButton::button)
                            .Done();

// A fresh identifier per button: the delayed-call facility cancels by identifier.
std::string NextPollId() {
    static unsigned long long next = 0;
    return "UIRVButton.poll." + std::to_string(++next);
}
}  // namespace

void UIRVButton::Awake() {
    pollId_ = NextPollId();
    if (!button) button = gameObject().GetComponentInChildren<engine::ui::Button>(true);
    if (!button) engine::Log::Error("UIRVButton \"{}\": no button among its children", gameObject().name());
}

void UIRVButton::OnDisable() { StopPolling(); }
void UIRVButton::OnDestroy() { StopPolling(); }

bool UIRVButton::RVIsAvailable() { return SDKManager::Ads::IsRewardedAvailable(rewardedVariant, ""); }

void UIRVButton::SetStateButton(bool interactable, bool checkRV) {
    if (button) button->SetInteractable(interactable);
    // Every other combination ends the chain; otherwise a Poll still to come could turn on a
    // button the caller has just turned off.
    if (interactable && checkRV)
        CheckRV();
    else
        StopPolling();
}

void UIRVButton::CheckRV() {
    engine::Log::Info("SetStateButton \"{}\" For Type: {}", gameObject().name(),
                      SDKManager::AdVariantName(rewardedVariant));
    // A button that is already off is left alone, so calling this during a poll does not restart
    // the chain.
    if (button && button->interactable && !RVIsAvailable()) {
        StopPolling();
        button->SetInteractable(false);
        StartPolling(kFirstPoll);
    }
}

void UIRVButton::StopPolling() {
    if (!polling_) return;
    polling_ = false;
    Talvex::CInvoker::CancelInvoke(pollId_);
}

void UIRVButton::StartPolling(float delay) {
    polling_ = true;
    // A call asked for in this frame may not be cancellable yet: a stale one finds its generation gone.
    const unsigned generation = ++pollGeneration_;
    // If a stop and a new start move the generation from 4 to 5 while the old call is still
    // queued, polling_ is true again, and only the captured 4 tells that call to do nothing.
    Talvex::CInvoker::InvokeDelayed(
        this,
        [this, generation] {
            if (polling_ && generation == pollGeneration_) Poll();
        },
        delay, pollId_);
}

void UIRVButton::Poll() {
    // This call is spent, so nothing is left to cancel; StartPolling sets the flag again if the
    // chain goes on.
    polling_ = false;
    engine::Log::Info("Looping Refresh RV Button \"{}\" For Type: {}", gameObject().name(),
                      SDKManager::AdVariantName(rewardedVariant));
    if (RVIsAvailable()) {
        if (button) button->SetInteractable(true);
        return;
    }
    StartPolling(kPollInterval);
}

}  // namespace game
