#pragma once
// The publisher's native terms-of-service and privacy-policy popup ("com.zentari.privacy.PrivacyPopup"),
// shown on a desktop as an in-game modal panel (PrivacyPopupPanel) on a persistent canvas of its own,
// above every other canvas, in the running world.
//
//   PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(true);   // pause the game while it shows
//   PrivacyPopup::ShowTosAndPrivacyPolicyPopup(title, description, tosButton, ppButton, acknowledgeButton,
//                                              tosUrl, ppUrl, cancelMessage);
//
// The panel offers only Accept: trying to leave it (the back key, a tap beside the card) shows the
// cancel message. Accepting closes it, gives the game back the time scale it had, and sends
// "NativePopupClosed" (an empty string) to the object named "core_default_pp_tos_view", as the native
// plug-in does. The two link buttons open their addresses through LinkOpener, http and https only.
// Every call is recorded in the event log.
//
// Tests and tools that play a fresh installation with nobody to answer script the answer:
// SetScript({.acceptAtOnce = true}) accepts each popup as soon as it is shown (through the same
// close as the Accept button), so the game is never held.
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace platform {

struct PrivacyPopupTexts {
    std::string title, description, tosButton, ppButton, acknowledgeButton, tosUrl, ppUrl, cancelMessage;
};

class PrivacyPopup {
public:
    static constexpr std::string_view kStandIn = "privacy-popup";
    static constexpr std::string_view kClassName = "com.zentari.privacy.PrivacyPopup";
    static constexpr std::string_view kCallbackTarget = "core_default_pp_tos_view";
    static constexpr std::string_view kClosedMessage = "NativePopupClosed";
    static constexpr std::string_view kCanvasName = "Privacy Popup";
    static constexpr int kSortingOrder = 32000;

    struct Script {
        bool acceptAtOnce = false;
    };
    // Until the run ends (the reset of process-wide state puts the player's answer back).
    static void SetScript(Script script);
    static Script GetScript();

    // Applies to the next show.
    static void ConfigureTosAndPrivacyPolicyPopup(bool pauseGame);
    // Opens the popup. False (nothing shown) when one is already open or no world is running.
    static bool ShowTosAndPrivacyPolicyPopup(std::string title, std::string description, std::string tosButton,
                                             std::string ppButton, std::string acknowledgeButton, std::string tosUrl,
                                             std::string ppUrl, std::string cancelMessage);

    static bool IsOpen();
    // The open popup's canvas object and its Accept button, or null.
    static engine::GameObject* Canvas();
    static engine::ui::Button* AcceptButton();
};

}  // namespace platform
