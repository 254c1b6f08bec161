/*
 * Connects the platform's remote-config bridge to the service's own notifications. OnInitialize
 * registers a proxy listener and starts the bridge; the bridge's answers come back through the
 * proxy to the On... handlers, which update the stored configuration and raise events. A non-null
 * remoteConfigJava_ marks the service as started, and the handlers ignore answers without it. The
 * first fetch result is also kept, for callers that ask later.
 */
#include "sdk/core/AndroidFirebaseRemoteConfigService.h"

#include <utility>

#include "framework/logging/Log.h"

namespace Talvex::Firebase::Android {

// The listener handed to the bridge (AndroidFirebaseRemoteConfigNativeProxy): the service drops it
// when it is released, and the bridge holds it weakly, so a late answer finds no listener.
class AndroidFirebaseRemoteConfigService::NativeProxy final : public platform::RemoteConfigListener {
public:
    explicit NativeProxy(AndroidFirebaseRemoteConfigService& service) : Service(&service) {}
    void OnInitializeSucceeded() override { Service->OnInitializeSucceeded(); }
    void OnFetchSucceeded() override { Service->OnFetchSucceeded(); }
    void OnFetchFailed() override { Service->OnFetchFailed(); }

    // Not owning: the service detaches the proxy from the bridge in both its destructor and
    // OnDeinitialize, before this pointer would dangle.
    AndroidFirebaseRemoteConfigService* Service;
};

namespace {
void LogStep(const char* step) { Log::InfoFormat("{0} {1}.", AndroidFirebaseRemoteConfigService::kTypeName, step); }
}  // namespace

AndroidFirebaseRemoteConfigService::AndroidFirebaseRemoteConfigService() = default;

AndroidFirebaseRemoteConfigService::~AndroidFirebaseRemoteConfigService() {
    if (remoteConfigJava_) remoteConfigJava_->setListener(nullptr);
}

void AndroidFirebaseRemoteConfigService::OnInitialize() {
    remoteConfigJava_ = &platform::RemoteConfigBridge::getInstance();
    proxy_ = std::make_shared<NativeProxy>(*this);
    // Registered before initialize so that the answer finds a listener however soon it comes.
    remoteConfigJava_->setListener(proxy_);
    remoteConfigJava_->initialize(MinimumFetchInterval);
}

void AndroidFirebaseRemoteConfigService::OnDeinitialize() {
    isRemoteConfigInitialized_ = false;
    if (remoteConfigJava_) remoteConfigJava_->setListener(nullptr);
    remoteConfigJava_ = nullptr;
    proxy_.reset();
}

void AndroidFirebaseRemoteConfigService::OnInitializeSucceeded() {
    if (!remoteConfigJava_) return;  // released meanwhile
    isRemoteConfigInitialized_ = true;
    LogStep("OnFirebaseRemoteConfigInitializedSuccessful");
    FirebaseRemoteConfigInitializedSuccessful.Raise();
    Complete(true);
}

void AndroidFirebaseRemoteConfigService::FetchRemoteConfig() {
    LogStep("FetchRemoteConfig");
    if (!remoteConfigJava_) {
        // No failure event is raised here, so handlers waiting for the first fetch result go on
        // waiting.
        Log::WarningFormat("{0} cannot fetch: the service is not started.", kTypeName);
        return;
    }
    remoteConfigJava_->fetch();
}

void AndroidFirebaseRemoteConfigService::OnFetchSucceeded() {
    if (!remoteConfigJava_) return;
    LogStep("OnFetchSucceeded");
    LogStep("GetRemoteConfigData");
    const auto list = remoteConfigJava_->getRemoteConfigs();
    // Clearing first removes keys that the new configuration no longer has; if the list repeats a
    // key, its last value stays.
    remoteConfig_.clear();
    for (const auto& entry : list) remoteConfig_[entry.key] = entry.value;
    LogStep("OnFirebaseRemoteConfigFetchedSuccessful");
    RemoteConfigLoadingSucceeded.Raise(remoteConfig_);
    SettleFirstFetch(true);
}

// The configuration from an earlier successful fetch is left in place.
void AndroidFirebaseRemoteConfigService::OnFetchFailed() {
    if (!remoteConfigJava_) return;
    LogStep("OnFirebaseRemoteConfigFetchFailed");
    RemoteConfigLoadingFailed.Raise();
    SettleFirstFetch(false);
}

// Only the first result counts: if the first fetch fails and the second succeeds, the stored
// result stays Failed. It is stored before the handlers run, so one that registers another handler
// gets its answer at once.
void AndroidFirebaseRemoteConfigService::SettleFirstFetch(bool success) {
    if (firstFetchResult_ != FetchResult::None) return;
    firstFetchResult_ = success ? FetchResult::Succeeded : FetchResult::Failed;
    firstFetchDone_.Raise(success);
    firstFetchDone_.Clear();
}

// Once the result is known the handler runs inside this call and the returned subscription is
// empty; an empty handler is ignored.
engine::Subscription AndroidFirebaseRemoteConfigService::OnFirstFetchResult(std::function<void(bool success)> handler) {
    if (!handler) return {};
    if (firstFetchResult_ != FetchResult::None) {
        handler(firstFetchResult_ == FetchResult::Succeeded);
        return {};
    }
    return firstFetchDone_.Subscribe(std::move(handler));
}

}  // namespace Talvex::Firebase::Android
