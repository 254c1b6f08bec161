#pragma once
// The publisher's native advertising-identifier plug-in ("com.talvex.advertisements.NativeAdvertisements")
// on a desktop: the identifier is a random one made once per installation and kept in the settings
// store, and a limit-tracking setting says whether the player limits ad tracking (the identifier then
// reads as zeros, as on a phone).
//
//   auto& plugin = NativeAdvertisements::getInstance();
//   plugin.setProxyListener(listener);    // a listener waiting for the next answer
//   plugin.determineAdvertisingInfo();    // starts a lookup; the answer comes on the main thread
//
// Every listener set before an answer is delivered gets that answer, once: owners that query at the
// same time each hear back (a plug-in that kept only the last listener would leave the others
// waiting for ever). Where the identifier is not supported, every waiting listener gets an error
// message and an empty identifier. Answers are delivered through the engine's main-thread queue,
// or held until released when a test asks for a delayed answer. Nothing here logs the identifier.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The plug-in's listener interface (ProxyListener of the same package).
class ProxyListener {
public:
    virtual ~ProxyListener() = default;
    virtual void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                                       bool isLimitTrackingEnabled) = 0;
};

class NativeAdvertisements {
public:
    static constexpr std::string_view kStandIn = "advertising-identifier";
    static constexpr std::string_view kClassName = "com.talvex.advertisements.NativeAdvertisements";
    // Settings-store keys: the installation's identifier, and the limit-tracking switch (1 = on).
    static constexpr const char* kIdentifierKey = "platform.advertising_identifier";
    static constexpr const char* kLimitTrackingKey = "platform.limit_ad_tracking";
    static constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";
    static constexpr const char* kNotSupportedMessage = "Advertising identifier is not supported on this device";

    // What tests script.
    struct Script {
        bool supported = true;
        // Answers wait for ReleaseHeldAnswers() instead of the next pump.
        bool holdAnswers = false;
    };

    static NativeAdvertisements& getInstance();

    void setProxyListener(std::shared_ptr<ProxyListener> listener);
    void determineAdvertisingInfo();

    static void SetScript(Script script);
    static Script GetScript();
    // Delivers a held answer now (to every waiting listener); false when none is held.
    static bool ReleaseHeldAnswers();
    // Listeners waiting for an answer.
    static std::size_t WaitingListeners();
    // Lookups started so far in this run (determineAdvertisingInfo calls that started one).
    static std::size_t LookupsStarted();

    // The installation's identifier, made and stored on first use (tests compare it; never log it).
    static std::string InstallationIdentifier();
    static bool LimitTrackingEnabled();
    static void SetLimitTrackingEnabled(bool enabled);
};

}  // namespace platform
