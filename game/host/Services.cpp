#include "game/host/Services.h"

#include <memory>

#include "framework/privacy/AdvertisementsService.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "platform/EventLog.h"

namespace game {

void RegisterServices(Talvex::Core& core) {
    // What the platform stand-ins are asked goes to the data folder's event log.
    platform::EventLog::WriteTo(core.folders().data / platform::EventLog::kFileName);

    // Each under its interface and in start-up order: the locale before the links it picks, the
    // links and the advertising identifier before the consent service, which asks at once.
    Talvex::ServiceRegistry& services = core.services();
    services.Register<Talvex::Metadata::SystemLocaleProvider>(
        std::make_shared<Talvex::Metadata::SystemLocaleProvider>(), {}, "SystemLocaleProvider");
    services.Register<Talvex::Metadata::ApplicationMetadataService, Talvex::Metadata::IApplicationMetadataService>(
        std::make_shared<Talvex::Metadata::ApplicationMetadataService>(), {}, "ApplicationMetadataService");
    services.Register<Talvex::Advertisements::AdvertisementsService, Talvex::Advertisements::IAdvertisementsService>(
        std::make_shared<Talvex::Advertisements::AdvertisementsService>(), {}, "AdvertisementsService");
    services.Register<Talvex::Privacy::ConsentService, Talvex::Privacy::IConsentService>(
        std::make_shared<Talvex::Privacy::ConsentService>(), {}, "ConsentService");
}

}  // namespace game
