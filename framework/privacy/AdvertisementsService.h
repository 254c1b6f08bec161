#pragma once
// Asks the platform for the advertising identifier through its status provider, made when the
// service is made. Without a provider every request answers nullptr (logged).
#include <functional>
#include <memory>
#include <string>

#include "framework/config/CoreService.h"
#include "framework/privacy/IAdvertisementsService.h"

namespace Talvex::Advertisements {

class AdvertisementsService final : public ICoreServiceBase, public IAdvertisementsService {
public:
    // Makes the platform's provider; may throw or answer nullptr when it cannot.
    using ProviderFactory = std::function<std::shared_ptr<AdvertisingIdentifierStatusProvider>()>;

    // The platform's provider (the Android plug-in's stand-in).
    AdvertisementsService();
    // `factory` empty: the platform has no provider. `typeName` names it in the log.
    AdvertisementsService(ProviderFactory factory, std::string typeName);

    bool IsInitialized() const override { return initialized_; }
    void Initialize() override { initialized_ = true; }
    void Deinitialize() override { initialized_ = false; }

    StatusFuture GetAdvertisingIdentifierStatusAsync() override;

    bool hasProvider() const { return provider_ != nullptr; }

private:
    std::shared_ptr<AdvertisingIdentifierStatusProvider> provider_;
    bool initialized_ = false;
};

}  // namespace Talvex::Advertisements
