#pragma once
// Routes each consent status to where it lives: the advertising-identifier status to the
// platform's status data, every other type to the storage back end named by configuration.
// A missing one answers Unknown and ignores writes; its absence is logged when the controller
// is made.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Notification.h"
#include "framework/privacy/ConsentStatusDataTypes.h"
#include "framework/privacy/IConsentStatusData.h"

namespace Talvex::Privacy::Data {

using AdvertisingIdentifierStatusDataFactory = std::function<std::shared_ptr<IAdvertisingIdentifierStatusData>()>;

class ConsentStatusController {
public:
    static constexpr const char* kTypeName = "ConsentStatusController";

    // `advertisingIdentifier` makes the platform's status data; an empty factory (or a null
    // answer) means the platform has none.
    ConsentStatusController(std::string_view consentStatusDataTypeName, const ConsentStatusDataTypes& types,
                            const AdvertisingIdentifierStatusDataFactory& advertisingIdentifier);
    ~ConsentStatusController();
    ConsentStatusController(const ConsentStatusController&) = delete;
    ConsentStatusController& operator=(const ConsentStatusController&) = delete;

    // The advertising-identifier status as the platform reports it.
    engine::Notification<ConsentType, ConsentStatus> ConsentStatusChanged;

    ConsentStatus GetConsentStatus(ConsentType consentType);
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus);
    // The advertising-identifier data first, then the back end.
    Future<void> WaitForInitialization();
    // Completes with false when there is no back end.
    Future<bool> SaveConsentStatuses();

    bool hasConsentStatusData() const { return consentStatusData != nullptr; }
    bool hasAdvertisingIdentifierStatusData() const { return advertisingIdentifierStatusData != nullptr; }

private:
    std::shared_ptr<IConsentStatusData> consentStatusData;
    std::shared_ptr<IAdvertisingIdentifierStatusData> advertisingIdentifierStatusData;
    engine::Subscription advertisingIdentifierChanged_;
};

}  // namespace Talvex::Privacy::Data
