#pragma once
// The consent service as its users see it (the SDK, analytics and attribution, cross-promotion and
// the settings screen): statuses by type, requests to ask, and the change event.
//
//   auto consent = Talvex::Core::GetService<Talvex::Privacy::IConsentService>();
//   if (consent) sub = consent->ConsentStatusChanged.Subscribe([](ConsentType type, ConsentStatus status) { ... });
//
// Everything runs on the main thread; subscribing is safe from any thread.
#include "engine/core/Notification.h"
#include "framework/privacy/ConsentState.h"
#include "framework/privacy/Future.h"

namespace Talvex::Privacy {

class IConsentService {
public:
    virtual ~IConsentService() = default;

    // Raised for every status that changes, in the order the changes are made.
    engine::Notification<ConsentType, ConsentStatus> ConsentStatusChanged;

    // The status of one single type (a mask is refused with a warning and reads Unknown).
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    // Sets the status of every type in the mask, without raising ConsentStatusChanged or saving.
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    // Asks the player, through the configured views, about every type of the mask.
    virtual Future<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
    // Shows the configured management view with every type.
    virtual Future<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

}  // namespace Talvex::Privacy
