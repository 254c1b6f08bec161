/*
 * Turns the plug-in's callback into a future that concurrent callers share. A request opens a
 * round and sends the query, the listener wraps the reply in a status object, and Answer closes
 * the round before completing its promise. An answer outside a round is dropped.
 */
#include "framework/privacy/AdvertisingIdentifierStatusProvider.h"

#include <utility>

#include "platform/NativeAdvertisements.h"

namespace Talvex::Advertisements {
namespace {

class ProviderListener final : public platform::ProxyListener {
public:
    using Deliver = std::function<void(std::shared_ptr<const IAdvertisingIdentifierStatus>)>;
    explicit ProviderListener(Deliver deliver) : deliver_(std::move(deliver)) {}
    void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                               bool /*isLimitTrackingEnabled: the consent status reads it*/) override {
        // A query is answered once.
        if (auto deliver = std::exchange(deliver_, nullptr))
            deliver(std::make_shared<AdvertisingIdentifierStatus>(adId, errorMessage, true));
    }

private:
    Deliver deliver_;
};

}  // namespace

StatusFuture AdvertisingIdentifierStatusProvider::RequestAdvertisingIdentifierStatus() {
    if (inFlight_) return pending_.GetFuture();
    // The flag, the promise and its future are ready before SendQuery, so a reply that arrives
    // inside that call still reaches this caller; Answer swaps pending_ out, and a future taken
    // afterwards would belong to another promise.
    inFlight_ = true;
    pending_ = {};
    const StatusFuture answer = pending_.GetFuture();
    SendQuery();
    return answer;
}

void AdvertisingIdentifierStatusProvider::Answer(std::shared_ptr<const IAdvertisingIdentifierStatus> status) {
    if (!inFlight_) return;
    inFlight_ = false;
    // Taken first: a continuation may ask again.
    const auto pending = std::exchange(pending_, {});
    pending.SetResult(std::move(status));
}

void AndroidAdvertisingIdentifierStatusProvider::SendQuery() {
    // Held weakly, so the listener given to the plug-in does not keep the provider alive.
    std::weak_ptr<AdvertisingIdentifierStatusProvider> self = weak_from_this();
    auto& plugin = platform::NativeAdvertisements::getInstance();
    plugin.setProxyListener(std::make_shared<ProviderListener>([self](auto status) {
        if (auto provider = self.lock()) provider->Answer(std::move(status));
    }));
    plugin.determineAdvertisingInfo();
}

}  // namespace Talvex::Advertisements
