#pragma once
// The remote-configuration service over the platform's native bridge.
//
// Initialize registers a listener with the bridge and starts it with the minimum fetch interval;
// the service's own initialisation completes when the bridge reports its start. Each successful
// fetch replaces every value; a failed one keeps those of the last success. The first fetch
// result is remembered, so a wait that starts after it still ends (OnFirstFetchResult). Keys and
// values are never logged.
#include <memory>
#include <optional>

#include "platform/RemoteConfigBridge.h"
#include "sdk/core/FirebaseServices.h"

namespace Talvex::Firebase::Android {

class AndroidFirebaseRemoteConfigService final : public IFirebaseRemoteConfigService {
public:
    static constexpr const char* kTypeName = "AndroidFirebaseRemoteConfigService";
    static constexpr const char* FirebaseRemoteConfigJavaClass =
        "com.zentari.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
    static constexpr int MinimumFetchInterval = 3600;

    AndroidFirebaseRemoteConfigService();
    ~AndroidFirebaseRemoteConfigService() override;

    bool IsRemoteConfigInitialized() const override { return isRemoteConfigInitialized_; }
    bool IsRemoteConfigLoaded() const override { return !remoteConfig_.empty(); }
    const RemoteConfigValues& RemoteConfig() const override { return remoteConfig_; }
    void FetchRemoteConfig() override;
    FetchResult FirstFetchResult() const override { return firstFetchResult_; }
    [[nodiscard]] engine::Subscription OnFirstFetchResult(std::function<void(bool success)> handler) override;

    // The bridge's callbacks (through the listener).
    void OnInitializeSucceeded();
    void OnFetchSucceeded();
    void OnFetchFailed();

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    class NativeProxy;
    void SettleFirstFetch(bool success);

    platform::RemoteConfigBridge* remoteConfigJava_ = nullptr;
    std::shared_ptr<NativeProxy> proxy_;
    RemoteConfigValues remoteConfig_;
    bool isRemoteConfigInitialized_ = false;
    FetchResult firstFetchResult_ = FetchResult::None;
    engine::Notification<bool> firstFetchDone_;
};

}  // namespace Talvex::Firebase::Android
