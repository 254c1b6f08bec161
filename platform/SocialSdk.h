#pragma once
// The social-network SDK (and its audience network) on a desktop: initialisation, the
// data-processing options, the advertiser-tracking flag and app events, each recorded in the event
// log. Initialisation completes on the main thread at the next pump (or when a test releases it),
// never inside Init; every completion handler given while it was pending is called once. The
// application id and client token are never recorded.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SocialSdk {
public:
    static constexpr std::string_view kStandIn = "social";

    struct InitParams {
        std::string appId;
        std::string clientToken;
        bool cookie = true;
        bool logging = true;
        bool status = true;
        bool xfbml = false;
        bool frictionlessRequests = true;
        std::string locale = "en_US";
    };
    struct Script {
        // Initialisation waits for ReleaseHeldInit() instead of the next pump.
        bool holdInit = false;
    };

    static void SetScript(Script script);

    // Init with the SDK's defaults and no handler.
    static void Init();
    static void Init(const InitParams& params, std::function<void()> onInitComplete);
    static bool IsInitialized();
    // Completes a held initialisation now; false when none is held.
    static bool ReleaseHeldInit();

    static void SetDataProcessingOptions(const std::vector<std::string>& options);
    static void SetAdvertiserTrackingEnabled(bool enabled);
    static void LogAppEvent(const std::string& name);

    // The last values set (nothing before the first call).
    static std::optional<std::vector<std::string>> DataProcessingOptions();
    static std::optional<bool> AdvertiserTrackingEnabled();
    static std::size_t InitCalls();
};

}  // namespace platform
