#pragma once
// The SDK's advert analytics: "ad", "ad_video", "ad_fill", "ad_fail" and the once-per-installation
// "no_tablet", sent to the analytics service when there is one.
//
// A rewarded advert that failed is reported only when the device is online. The connectivity probe
// is a GET of `probeUrl` (the SDK configuration's "connectivity_probe_url"); with no address
// configured no request is made and the report is sent, so nothing leaves the machine unless a
// build asks for it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"

namespace Zentari::HyperCasual {

enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };
const char* ToString(AdType type);

class AnalyticsTracker : public engine::Component {
public:
    static constexpr double kTabletDiagonalInches = 7.0;
    static constexpr double kProbeTimeoutSeconds = 10.0;

    std::string probeUrl;

    void TrackDisplay(AdType adType, const std::string& placement);
    void TrackFill(AdType adType);
    void TrackAdFail(AdType adType, const std::string& placement);
    engine::Routine TrackAdFailCoroutine(AdType adType, std::string placement);
    void TrackNoTablet();

    // From the default display's metrics; unreadable metrics count as not a tablet.
    static bool IsTablet();

    void OnDestroy() override;

private:
    struct Probe {
        engine::net::RequestId id = engine::net::kNoRequest;
        bool done = false;
        bool online = false;
    };
    std::vector<std::shared_ptr<Probe>> probes_;
};

}  // namespace Zentari::HyperCasual
