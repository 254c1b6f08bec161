/*
 * Gives the settings menu its back key, legal links and consent request. Both link handlers go
 * through OpenLegalLink and differ only in the metadata getter and log name they pass, while
 * ShowConsent sends failures from starting and from finishing the request to ReportConsentError.
 * Services are looked up at each press, so one registered after the screen was created can still
 * be found.
 */
#include "game/screens/UISettingsScreen.h"

#include <exception>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/ComponentAction.h"
#include "framework/host/Core.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"
#include "platform/LinkOpener.h"

namespace game {

engine::Ref<UISettingsScreen> UISettingsScreen::instance;

namespace {
const bool registered = engine::RegisterComponent<UISettingsScreen>("UISettingsScreen")
                            .Inherits<UIBaseScreen>()
                            .Field("muteButton", &UISettingsScreen::muteButton)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<UISettingsScreen>("OnPrivacyPolicyClicked", &UISettingsScreen::OnPrivacyPolicyClicked) &&
    engine::ui::RegisterAction<UISettingsScreen>("OnTermsOfUseClicked", &UISettingsScreen::OnTermsOfUseClicked) &&
    engine::ui::RegisterAction<UISettingsScreen>("ShowConsent", &UISettingsScreen::ShowConsent);

using Talvex::Metadata::IApplicationMetadataService;

// link selects which getter to call on the service, and what serves only to name the link in the
// log.
void OpenLegalLink(std::string (IApplicationMetadataService::*link)() const, const char* what) {
    const auto metadata = Talvex::Core::GetService<IApplicationMetadataService>();
    if (!metadata) {
        engine::Log::Error("UISettingsScreen: no application metadata service; the {} link cannot be opened", what);
        return;
    }
    // The parentheses around the member access are required, because a call binds more tightly
    // than the .* operator.
    const std::string url = ((*metadata).*link)();
    // Configuration sets these addresses: only a web address is handed to the browser.
    if (!platform::LinkOpener::OpenWebLink(url))
        engine::Log::Error("UISettingsScreen: the {} link was not opened", what);
}
// The error line is fixed text; the exception's own message goes out at info level.
void ReportConsentError(const std::exception& e) {
    engine::Log::Error("Error - ShowConsent");
    engine::Log::Info("ShowConsent: {}", e.what());
}
}  // namespace

void UISettingsScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UISettingsScreen::OnDestroy() {
    // A later screen may own the slot by now, and clearing it then would lose that one.
    if (instance.get() == this) instance = nullptr;
}

void UISettingsScreen::Start() {
    if (muteButton) muteButton->SetIcon();
}

void UISettingsScreen::Update() {
    // The Hiding test keeps a second press of the back key from starting the hide again while it
    // is under way.
    if (isVisible() && screenState() != ScreenState::Hiding && engine::Input::GetBackKeyDown()) Hide();
}

void UISettingsScreen::OnPrivacyPolicyClicked() {
    OpenLegalLink(&IApplicationMetadataService::GetPrivacyPolicyUrl, "privacy-policy");
}

void UISettingsScreen::OnTermsOfUseClicked() {
    OpenLegalLink(&IApplicationMetadataService::GetTermsOfServiceUrl, "terms-of-use");
}

void UISettingsScreen::ShowConsent() {
    using namespace Talvex::Privacy;
    const auto consent = Talvex::Core::GetService<IConsentService>();
    if (!consent) {
        engine::Log::Error("Error - ShowConsent");
        return;
    }
    // Two handlers cover two moments. The outer one takes what is thrown while the request is
    // being made; the inner one takes what Result() throws in the callback, which may run after
    // this function has returned, where the outer handler no longer applies. The answer itself is
    // not used here, and the callback captures nothing, so it does not need the screen to be
    // alive.
    try {
        consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics)
            .Then([](const Future<ConsentViewResult>& done) {
                try {
                    (void)done.Result();
                } catch (const std::exception& e) {
                    ReportConsentError(e);
                }
            });
    } catch (const std::exception& e) {
        ReportConsentError(e);
    }
}

}  // namespace game
