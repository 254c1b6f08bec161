/*
 * Reports advert displays, fills and failures, and whether the device is smaller than a tablet, to
 * the analytics service; banners are left out of the advert reports. Displays and fills are sent
 * at once. Failures go through a coroutine that may first probe the network and gives up the
 * report when offline. Probes under way are kept in probes_ so that OnDestroy can cancel them.
 */
#include "sdk/core/AnalyticsTracker.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/net/HttpClient.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "platform/DeviceInfo.h"
#include "sdk/core/FirebaseServices.h"

namespace Zentari::HyperCasual {

namespace {
std::shared_ptr<Talvex::Firebase::IFirebaseService> Service() {
    return Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>();
}
}  // namespace

const char* ToString(AdType type) {
    switch (type) {
        case AdType::interstitial:
            return "interstitial";
        case AdType::rewarded:
            return "rewarded";
        case AdType::banner:
            return "banner";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "banner";
}

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement) {
    if (adType == AdType::banner) return;
    auto service = Service();
    if (!service) return;
    service->LogEvent("ad", {{"ad_type", std::string(ToString(adType))}, {"ad_location", placement}});
    if (adType == AdType::rewarded) service->LogEvent("ad_video", {{"ad_location", placement}});
}

void AnalyticsTracker::TrackFill(AdType adType) {
    if (adType == AdType::banner) return;
    if (auto service = Service()) service->LogEvent("ad_fill", {{"ad_type", std::string(ToString(adType))}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement) {
    if (adType == AdType::banner) return;
    StartCoroutine(TrackAdFailCoroutine(adType, placement));
}

// The placement is taken by value because a reference could dangle once the coroutine suspends.
engine::Routine AnalyticsTracker::TrackAdFailCoroutine(AdType adType, std::string placement) {
    co_await engine::EndOfFrame();
    // Plain locals at function scope: the routine's frame holds them across the wait.
    auto probe = std::make_shared<Probe>();
    const bool probing = !probeUrl.empty();
    if (probing) {
        auto request = engine::net::HttpRequest::Get(probeUrl);
        request.timeout = std::chrono::milliseconds(static_cast<long>(kProbeTimeoutSeconds * 1000));
        // The handler shares ownership of the probe, so an answer that comes after the coroutine
        // has gone still writes to live memory.
        probe->id =
            engine::net::HttpClient::Shared().Send(std::move(request), [probe](const engine::net::HttpResponse& r) {
                probe->done = true;
                // Any status from 1 to 399 counts as online, so a 302 passes while a 404 or 500
                // suppresses the report just as a transport error does.
                probe->online = r.error == engine::net::HttpError::None && r.status > 0 && r.status < 400;
            });
        probes_.push_back(probe);
        co_await engine::Until([p = probe.get()] { return p->done; });
        std::erase(probes_, probe);
    }
    if (probing && !probe->online) {
        Talvex::Log::Warning("No internet connection");
        co_return;
    }
    if (auto service = Service())
        service->LogEvent("ad_fail", {{"ad_type", std::string(ToString(adType))}, {"ad_location", placement}});
}

void AnalyticsTracker::OnDestroy() {
    // Releases the probes of reports that end with the tracker.
    for (const auto& probe : probes_)
        if (!probe->done) engine::net::HttpClient::Shared().Cancel(probe->id);
    probes_.clear();
}

void AnalyticsTracker::TrackNoTablet() {
    if (IsTablet()) return;
    if (auto service = Service()) service->LogEventOnce("no_tablet");
}

bool AnalyticsTracker::IsTablet() {
    const auto metrics = platform::DeviceInfo::GetDisplayMetrics();
    // Unreadable metrics (no display, or no density to divide by) count as a phone.
    if (!metrics || metrics->xdpi <= 0 || metrics->ydpi <= 0 || metrics->widthPixels <= 0 || metrics->heightPixels <= 0)
        return false;
    // Each side is divided by its own density to get inches. For example, 1920 by 1200 pixels at
    // 320 dpi gives 6 by 3.75 inches, a diagonal of about 7.08, which counts as a tablet; 2400 by
    // 1080 at 400 dpi gives about 6.58, which does not.
    const double height = metrics->heightPixels / static_cast<double>(metrics->ydpi);
    const double width = metrics->widthPixels / static_cast<double>(metrics->xdpi);
    return std::sqrt(height * height + width * width) >= kTabletDiagonalInches;
}

}  // namespace Zentari::HyperCasual
