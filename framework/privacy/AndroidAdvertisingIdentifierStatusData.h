#pragma once
// The advertising-identifier consent status from the platform's limit-tracking setting: Denied when
// the player limits ad tracking, Granted otherwise. The answer is cached in the settings store
// ("consent_status_AdvertisingIdentifier") and a change is raised. A failed query (an error
// message) is no answer about consent: the cached status stays (Unknown when there is none), and
// every caller waiting for initialisation is still released. The status cannot be set by the game.
// Must be owned by a std::shared_ptr (the plug-in's listener holds it weakly).
#include <memory>

#include "framework/privacy/IConsentStatusData.h"

namespace Talvex::Privacy {

class AndroidAdvertisingIdentifierStatusData final
    : public Data::IAdvertisingIdentifierStatusData,
      public std::enable_shared_from_this<AndroidAdvertisingIdentifierStatusData> {
public:
    static constexpr const char* kTypeName = "AndroidAdvertisingIdentifierStatusData";

    // Sends a query unless one is pending; every caller until the answer shares it.
    Future<void> WaitForInitialization() override;
    // The cached status; with none cached, a query is sent and Unknown answered for now.
    ConsentStatus GetConsentStatus() override;
    void SetConsentStatus(ConsentStatus consentStatus) override;

    bool initializing() const { return initializing_; }
    void OnAdvertisingIdentifierStatusReceived(const std::string& errorMessage, bool isLimitTrackingEnabled);

private:
    void SendQuery();

    bool initializing_ = false;
    Promise<void> pendingInitialization_;
};

}  // namespace Talvex::Privacy
