/*
 * Runs the popup's life around a PrivacyPopupPanel: showing builds the panel, hooks its close
 * callback and may stop game time; closing undoes this and messages the callback target. The
 * shared State ties the two ends together, holding the panel and the time scale to give back. At
 * most one popup is open at a time.
 */
#include "platform/PrivacyPopup.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "platform/EventLog.h"
#include "platform/NativeMessaging.h"
#include "platform/PrivacyPopupPanel.h"

namespace platform {
namespace {

struct State {
    PrivacyPopup::Script script;
    bool pauseGame = false;
    engine::Ref<PrivacyPopupPanel> panel;
    // Empty when the popup did not pause the game, so closing then leaves the time scale
    // untouched.
    std::optional<float> pausedTimeScale;  // the scale to give back, while the popup holds the game
};

State& Shared() {
    static State state;
    return state;
}

const engine::ProcessState::Entry kReset{"platform.privacy-popup", [] { Shared() = State{}; }};

// Checks closed() as well as the reference, so a panel that has been accepted no longer counts as
// open even if its object still exists.
PrivacyPopupPanel* OpenPanel() {
    PrivacyPopupPanel* panel = Shared().panel.get();
    return panel && !panel->closed() ? panel : nullptr;
}

// Called by the panel's Accept. A scale of 1.5 saved at show is written back here, then forgotten.
// The message goes through the main-thread queue, so its receiver runs after this returns.
void Closed(engine::World& world) {
    State& s = Shared();
    if (s.pausedTimeScale) world.time().timeScale = *s.pausedTimeScale;
    s.pausedTimeScale.reset();
    s.panel.reset();
    NativeMessaging::SendMessage(std::string(PrivacyPopup::kCallbackTarget), std::string(PrivacyPopup::kClosedMessage),
                                 "");
}

}  // namespace

void PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(bool pauseGame) {
    Shared().pauseGame = pauseGame;
    EventLog::Record(kStandIn, "ConfigureTosAndPrivacyPolicyPopup", {{"pauseGame", pauseGame}});
}

bool PrivacyPopup::ShowTosAndPrivacyPolicyPopup(std::string title, std::string description, std::string tosButton,
                                                std::string ppButton, std::string acknowledgeButton, std::string tosUrl,
                                                std::string ppUrl, std::string cancelMessage) {
    PrivacyPopupTexts texts{std::move(title),    std::move(description),       std::move(tosButton),
                            std::move(ppButton), std::move(acknowledgeButton), std::move(tosUrl),
                            std::move(ppUrl),    std::move(cancelMessage)};
    engine::World* world = engine::World::Current();
    const bool open = OpenPanel() != nullptr;
    EventLog::Record(kStandIn, "ShowTosAndPrivacyPolicyPopup",
                     {{"arguments",
                       {texts.title, texts.description, texts.tosButton, texts.ppButton, texts.acknowledgeButton,
                        texts.tosUrl, texts.ppUrl, texts.cancelMessage}},
                      {"shown", world && !open}});
    // Returns before State is touched, so a refused show cannot overwrite the saved time scale
    // with the 0 of a popup already pausing the game.
    if (!world || open) return false;

    State& s = Shared();
    PrivacyPopupPanel* panel = PrivacyPopupPanel::Build(*world, texts);
    // The callback, the panel reference and the pause must all be in place before the Accept
    // below, which closes the panel within this call. Accepting earlier would skip Closed or leave
    // the game paused with nothing to resume it.
    panel->onClosed = Closed;
    s.panel = panel;
    if (s.pauseGame) {
        s.pausedTimeScale = world->time().timeScale;
        world->time().timeScale = 0;
    }
    // After this the popup is already closed, yet the result is still true because it was shown.
    if (s.script.acceptAtOnce) panel->Accept();
    return true;
}

void PrivacyPopup::SetScript(Script script) { Shared().script = script; }

PrivacyPopup::Script PrivacyPopup::GetScript() { return Shared().script; }

bool PrivacyPopup::IsOpen() { return OpenPanel() != nullptr; }

// Null as soon as the popup is accepted, so callers should fetch it anew rather than keep the
// pointer.
engine::GameObject* PrivacyPopup::Canvas() {
    PrivacyPopupPanel* panel = OpenPanel();
    return panel ? &panel->gameObject() : nullptr;
}

engine::ui::Button* PrivacyPopup::AcceptButton() {
    PrivacyPopupPanel* panel = OpenPanel();
    return panel ? panel->acceptButton() : nullptr;
}

}  // namespace platform
