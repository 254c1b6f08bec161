/*
 * Puts two sources of consent status behind one interface, branching on the type. Either source
 * may be null from construction on, so the code that uses one checks its pointer first. A change
 * reported by the platform's data is raised again with its type attached, while a write to the
 * back end raises nothing here. Waiting chains the two sources, and saving involves the back end
 * alone.
 */
#include "framework/privacy/ConsentStatusController.h"

#include <string>

#include "framework/logging/Log.h"

namespace Talvex::Privacy::Data {

ConsentStatusController::ConsentStatusController(std::string_view consentStatusDataTypeName,
                                                 const ConsentStatusDataTypes& types,
                                                 const AdvertisingIdentifierStatusDataFactory& advertisingIdentifier) {
    std::string error;
    consentStatusData = types.Create(consentStatusDataTypeName, error);
    if (!consentStatusData) {
        // Create leaves the error empty for an unknown name, so only the general message below is
        // logged then. A factory that explains its failure gets both lines.
        if (!error.empty()) Log::Error(error);
        const std::string name(consentStatusDataTypeName);
        Log::ErrorFormat("{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                         kTypeName, name, "ConsentConfigNode");
    }

    if (advertisingIdentifier) advertisingIdentifierStatusData = advertisingIdentifier();
    if (!advertisingIdentifierStatusData) {
        Log::WarningFormat(
            "{0} could not find implementation of '{1}' for current platform. Status of AdvertisingIdentifier consent "
            "will stay Unknown.",
            kTypeName, "IAdvertisingIdentifierStatusData");
        return;
    }
    // The handler captures this, and copying is deleted, so the address stays good. The
    // subscription is declared last in the class and so is destroyed before the notification it
    // raises.
    advertisingIdentifierChanged_ = advertisingIdentifierStatusData->ConsentStatusChanged.Subscribe(
        [this](ConsentStatus status) { ConsentStatusChanged.Raise(ConsentType::AdvertisingIdentifier, status); });
}

ConsentStatusController::~ConsentStatusController() = default;

ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType consentType) {
    // The test is for the exact value 8: a mask such as 10, Analytics with AdvertisingIdentifier,
    // goes to the back end.
    if (consentType == ConsentType::AdvertisingIdentifier)
        return advertisingIdentifierStatusData ? advertisingIdentifierStatusData->GetConsentStatus()
                                               : ConsentStatus::Unknown;
    return consentStatusData ? consentStatusData->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (consentType == ConsentType::AdvertisingIdentifier) {
        if (advertisingIdentifierStatusData) advertisingIdentifierStatusData->SetConsentStatus(consentStatus);
        return;
    }
    if (consentStatusData) consentStatusData->SetConsentStatus(consentType, consentStatus);
}

Future<void> ConsentStatusController::WaitForInitialization() {
    Promise<void> done;
    Future<void> result = done.GetFuture();
    // Runs once the first wait ends, and a fault there is passed on without waiting for the back
    // end. The weak pointer keeps a pending wait from holding the back end alive. With no back
    // end, or one destroyed meanwhile, the lock fails and the wait completes normally.
    auto waitForBackEnd =
        [done, weakBackEnd = std::weak_ptr<IConsentStatusData>(consentStatusData)](const Future<void>& previous) {
            if (previous.IsFaulted()) {
                done.SetException(previous.Exception());
                return;
            }
            const std::shared_ptr<IConsentStatusData> backEnd = weakBackEnd.lock();
            if (!backEnd) {
                done.SetResult();
                return;
            }
            backEnd->WaitForInitialization().Then([done](const Future<void>& waited) {
                if (waited.IsFaulted())
                    done.SetException(waited.Exception());
                else
                    done.SetResult();
            });
        };
    // Without platform data the same step is called directly with a completed future, so both
    // paths share one ending.
    if (advertisingIdentifierStatusData)
        advertisingIdentifierStatusData->WaitForInitialization().Then(std::move(waitForBackEnd));
    else
        waitForBackEnd(Future<void>::FromResult());
    return result;
}

Future<bool> ConsentStatusController::SaveConsentStatuses() {
    return consentStatusData ? consentStatusData->SaveConsentStatuses() : Future<bool>::FromResult(false);
}

}  // namespace Talvex::Privacy::Data
