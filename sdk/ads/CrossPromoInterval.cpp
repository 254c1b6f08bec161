/*
 * Turns parameter text into a cross-promotion interval and runs a callback whenever the remote
 * configuration loads.
 */
#include "sdk/ads/CrossPromoInterval.h"

#include "framework/host/Core.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/RemoteParameters.h"

namespace Zentari::HyperCasual {

int CrossPromoIntervalFrom(std::string_view text, int current) {
    if (text.empty()) return current;
    return SDKManager::RemoteParameters::ParseInt(text).value_or(-1);
}

engine::Subscription WatchRemoteConfig(const std::function<void()>& read) {
    auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
    // Without the service `read` is not called and the caller gets an empty subscription.
    if (!remote) return {};
    // The subscription below reports later loads only.
    if (remote->IsRemoteConfigLoaded()) read();
    return remote->RemoteConfigLoadingSucceeded.Subscribe(
        [read](const Talvex::Firebase::RemoteConfigValues&) { read(); });
}

}  // namespace Zentari::HyperCasual
