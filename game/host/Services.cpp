#include "game/host/Services.h"

#include <memory>
#include <string>

#include "framework/assets/AssetsService.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/privacy/AdvertisementsService.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "platform/AnalyticsBridge.h"
#include "platform/EventLog.h"
#include "platform/RemoteConfigBridge.h"
#include "sdk/core/AndroidFirebaseRemoteConfigService.h"
#include "sdk/core/AndroidFirebaseService.h"
#include "sdk/core/CrashlyticsService.h"

namespace game {
namespace {

std::string RemoteConfigUrl(const std::string& base) {
    if (base.empty()) return {};
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + kRemoteConfigPath;
}

// The analytics collector's address from its configuration node; none when absent or empty.
std::string CollectorUrl() {
    const auto node = Talvex::Core::Config().GetNode(kAnalyticsCollectorNode);
    if (!node || !node->is_object()) return {};
    const auto url = node->find("url");
    return url != node->end() && url->is_string() ? url->get<std::string>() : std::string();
}

}  // namespace

void RegisterServices(Talvex::Core& core) {
    // What the platform stand-ins are asked goes to the data folder's event log.
    platform::EventLog::WriteTo(core.folders().data / platform::EventLog::kFileName);

    platform::RemoteConfigBridge::Configure({
        .url = RemoteConfigUrl(core.servicesUrl()),
        .cacheFile = core.folders().cache / kRemoteConfigCacheFile,
        .defaultsFile = core.folders().config() / kRemoteConfigDefaultsFile,
        .clock = {},
    });
    platform::AnalyticsBridge::Configure({.collectorUrl = CollectorUrl()});

    // Each under its interface and in start-up order: crash reporting first, so it sees the rest
    // start; the locale before the links it picks, the links and the advertising identifier before
    // the consent service, which asks at once; cross-promotion, whose ad server connector waits for
    // the consent; the remote assets; the remote configuration and then analytics, which follows
    // the consent.
    Talvex::ServiceRegistry& services = core.services();
    using namespace Talvex::Firebase;
    services.Register<Android::CrashlyticsService, IFirebaseCrashlyticsService>(
        std::make_shared<Android::CrashlyticsService>(), {}, Android::CrashlyticsService::kTypeName);
    services.Register<Talvex::Metadata::SystemLocaleProvider>(
        std::make_shared<Talvex::Metadata::SystemLocaleProvider>(), {}, "SystemLocaleProvider");
    services.Register<Talvex::Metadata::ApplicationMetadataService, Talvex::Metadata::IApplicationMetadataService>(
        std::make_shared<Talvex::Metadata::ApplicationMetadataService>(), {}, "ApplicationMetadataService");
    services.Register<Talvex::Advertisements::AdvertisementsService, Talvex::Advertisements::IAdvertisementsService>(
        std::make_shared<Talvex::Advertisements::AdvertisementsService>(), {}, "AdvertisementsService");
    services.Register<Talvex::Privacy::ConsentService, Talvex::Privacy::IConsentService>(
        std::make_shared<Talvex::Privacy::ConsentService>(), {}, "ConsentService");
    using Talvex::CrossPromo::CrossPromoService;
    services.Register<CrossPromoService, Talvex::CrossPromo::ICrossPromoAds>(std::make_shared<CrossPromoService>(), {},
                                                                             CrossPromoService::kTypeName);
    services.Register<Talvex::Assets::AssetsService, Talvex::Assets::IAssetsService>(
        std::make_shared<Talvex::Assets::AssetsService>(), {}, "AssetsService");
    services.Register<Android::AndroidFirebaseRemoteConfigService, IFirebaseRemoteConfigService>(
        std::make_shared<Android::AndroidFirebaseRemoteConfigService>(), {},
        Android::AndroidFirebaseRemoteConfigService::kTypeName);
    services.Register<Android::AndroidFirebaseService, IFirebaseService>(
        std::make_shared<Android::AndroidFirebaseService>(), {}, Android::AndroidFirebaseService::kTypeName);
}

}  // namespace game
