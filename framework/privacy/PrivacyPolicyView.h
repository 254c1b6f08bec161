#pragma once
// The consent view that shows the native terms-of-service and privacy-policy popup. Accepting it
// grants every type it was asked about.
//
// One popup at a time in the whole process: the consent service makes a fresh view for every
// request, so the guard is shared by every view, and a second request while one is open fails
// with "Can't show multiple consent screens at once" (the open one goes on). The links come from
// the application metadata service; the texts are the node's plain texts (the system has no
// localisation module).
#include "framework/privacy/IConsentView.h"

namespace Talvex::Privacy {

class PrivacyPolicyView final : public IConsentView {
public:
    static constexpr const char* kTypeName = "PrivacyPolicyView";
    static constexpr const char* kAlreadyOpenError = "Can't show multiple consent screens at once";
    static constexpr const char* kNotShownError = "The privacy policy popup could not be shown.";

    ConsentType supportedConsentTypes =
        ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling | ConsentType::Over16YearsOld;

    ConsentType SupportedConsentTypes() const override { return supportedConsentTypes; }
    Future<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override;

    // Whether some view's popup is open now.
    static bool IsPopupOpen();
};

}  // namespace Talvex::Privacy
