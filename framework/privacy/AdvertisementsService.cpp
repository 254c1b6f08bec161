/*
 * Obtains an advertising identifier status provider once, at construction, and forwards status
 * requests to it. When none could be obtained, an error is logged and the object stays usable,
 * answering requests with a null result.
 */
#include "framework/privacy/AdvertisementsService.h"

#include <exception>

#include "framework/logging/Log.h"

namespace Talvex::Advertisements {

AdvertisementsService::AdvertisementsService()
    : AdvertisementsService([] { return std::make_shared<AndroidAdvertisingIdentifierStatusProvider>(); },
                            AndroidAdvertisingIdentifierStatusProvider::kTypeName) {}

AdvertisementsService::AdvertisementsService(ProviderFactory factory, std::string typeName) {
    if (!factory) {
        Log::Error("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found.");
        return;
    }
    try {
        provider_ = factory();
    } catch (const std::exception&) {
        // A factory that throws ends up like one that returned null, so both reach the single
        // error below.
        provider_ = nullptr;
    }
    if (!provider_)
        Log::ErrorFormat("Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type {0}.",
                         typeName);
}

StatusFuture AdvertisementsService::GetAdvertisingIdentifierStatusAsync() {
    if (!provider_) {
        Log::Error(
            "Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider does not "
            "exist.");
        // Callers get a future on this path too, so they need to check its result for null.
        return StatusFuture::FromResult(nullptr);
    }
    return provider_->RequestAdvertisingIdentifierStatus();
}

}  // namespace Talvex::Advertisements
