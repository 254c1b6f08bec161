#pragma once
// Where consent statuses live: a storage back end for the types the player answers, and the
// platform's advertising-identifier status (derived from its limit-tracking setting, never set
// by the game).
#include "engine/core/Notification.h"
#include "framework/privacy/ConsentType.h"
#include "framework/privacy/Future.h"

namespace Talvex::Privacy::Data {

class IConsentStatusData {
public:
    virtual ~IConsentStatusData() = default;
    virtual Future<void> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    // Completes with whether the statuses were saved.
    virtual Future<bool> SaveConsentStatuses() = 0;
};

class IAdvertisingIdentifierStatusData {
public:
    virtual ~IAdvertisingIdentifierStatusData() = default;
    // Raised when the platform's answer changes the status.
    engine::Notification<ConsentStatus> ConsentStatusChanged;
    virtual Future<void> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus() = 0;
    virtual void SetConsentStatus(ConsentStatus consentStatus) = 0;
};

}  // namespace Talvex::Privacy::Data
