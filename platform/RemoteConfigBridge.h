#pragma once
// The publisher's native remote-configuration bridge
// ("com.zentari.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig") on a desktop.
//
//   auto& bridge = RemoteConfigBridge::getInstance();
//   bridge.setListener(listener);     // held weakly: the owner keeps it alive
//   bridge.initialize(3600);          // OnInitializeSucceeded follows
//   bridge.fetch();                   // OnFetchSucceeded (then getRemoteConfigs()) or OnFetchFailed
//
// Where the values come from (Configure):
// - an address: an HTTP GET of a JSON object of key-values (RemoteConfigPayload). A successful
//   answer is cached on disk with the time it was fetched; a fetch within the minimum fetch
//   interval of that time is answered from the cache without a request. A failed request, an
//   answer that is not 2xx or a payload that does not parse is a failed fetch: no cache and no
//   defaults stand in for it.
// - no address: the packaged defaults file, delivered as a successful fetch (a missing or broken
//   file is a failed one).
// Every answer is delivered on the main thread (the engine's MainThreadQueue), never inside the
// call that asked for it. A fetch while another is under way joins it; one before the start has
// been answered fails. Neither the address nor any key or value is logged or recorded; the event
// log gets the source and the count of values.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RemoteConfigEntry {
    std::string key;
    std::string value;
};

// The bridge's listener (the service's native proxy).
class RemoteConfigListener {
public:
    virtual ~RemoteConfigListener() = default;
    virtual void OnInitializeSucceeded() = 0;
    virtual void OnFetchSucceeded() = 0;
    virtual void OnFetchFailed() = 0;
};

class RemoteConfigBridge {
public:
    static constexpr std::string_view kStandIn = "remote-config";
    static constexpr std::string_view kClassName = "com.zentari.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
    static constexpr std::chrono::milliseconds kRequestTimeout{15'000};

    struct Options {
        // Where the values are fetched from; empty: the defaults file.
        std::string url;
        // The disk cache of the last fetched values; empty: no cache.
        std::filesystem::path cacheFile;
        std::filesystem::path defaultsFile;
        // Seconds since the epoch, for the cache's age; empty: the system clock. Tests set it.
        std::function<double()> clock;
    };

    static void Configure(Options options);
    static const Options& Configuration();

    static RemoteConfigBridge& getInstance();

    void setListener(std::shared_ptr<RemoteConfigListener> listener);
    void initialize(int minimumFetchIntervalSeconds);
    void fetch();
    // The values of the last successful fetch, in key order.
    std::vector<RemoteConfigEntry> getRemoteConfigs() const;

    // Requests sent to the address in this run (tests).
    static std::size_t NetworkRequests();
};

}  // namespace platform
