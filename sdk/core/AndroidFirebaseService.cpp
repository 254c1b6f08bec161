/*
 * Passes analytics calls to the native bridge and feeds two later answers back in: the app
 * instance id and the player's consent. Sends go through static bridge functions, so they do not
 * depend on OnInitialize having run; the held bridge pointer serves only the listener and the id
 * request. OnInitialize registers the listener, asks for the id, settles consent and then
 * completes, and OnDeinitialize undoes the subscription and the registration.
 */
#include "sdk/core/AndroidFirebaseService.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IConsentService.h"

namespace Talvex::Firebase::Android {

// The library's listener: the id goes to the service the host hands out now, if any.
class AndroidFirebaseService::NativeListener final : public platform::AnalyticsListener {
public:
    // The listener keeps no pointer to the service that registered it, so it can outlive that
    // service; an id that arrives while none is registered is dropped.
    void AppInstanceIdReceived(const std::string& appInstanceId) override {
        if (auto service = Core::GetService<IFirebaseService>()) service->SetAppInstanceId(appInstanceId);
    }
};

namespace {
platform::AnalyticsBundle ToBundle(const AnalyticsParameters& parameters) {
    platform::AnalyticsBundle bundle;
    for (const auto& [key, value] : parameters) {
        // The init-capture gives the lambda a real reference to the key, because C++17 does not
        // let a lambda capture a structured binding directly.
        std::visit(
            [&bundle, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The tests are for exact types: an int32 1 goes to putInt, an int64 1 to putLong
                // and true to putBoolean. The final branch takes what is left, today std::string,
                // so a new AnalyticsValue alternative needs its own branch before it.
                if constexpr (std::is_same_v<V, bool>)
                    bundle.putBoolean(key, v);
                else if constexpr (std::is_same_v<V, std::int32_t>)
                    bundle.putInt(key, v);
                else if constexpr (std::is_same_v<V, std::int64_t>)
                    bundle.putLong(key, v);
                else if constexpr (std::is_same_v<V, float>)
                    bundle.putFloat(key, v);
                else if constexpr (std::is_same_v<V, double>)
                    bundle.putDouble(key, v);
                else
                    bundle.putString(key, v);
            },
            value);
    }
    return bundle;
}
}  // namespace

AndroidFirebaseService::AndroidFirebaseService() = default;

AndroidFirebaseService::~AndroidFirebaseService() {
    // Does work only if OnDeinitialize has not run since the last start, as that clears the
    // pointer.
    if (javaClass_) javaClass_->setListener(nullptr);
}

std::string AndroidFirebaseService::TrackedKey(std::string_view eventName) {
    return "event_" + std::string(eventName) + "_tracked";
}

void AndroidFirebaseService::OnInitialize() {
    javaClass_ = &platform::AnalyticsBridge::getInstance();
    listener_ = std::make_shared<NativeListener>();
    // Registered before the id is requested, so that the answer finds a receiver.
    javaClass_->setListener(listener_);
    javaClass_->getAppInstanceId();
    FollowConsent();
    Complete(true);
}

void AndroidFirebaseService::FollowConsent() {
    using Privacy::ConsentStatus;
    using Privacy::ConsentType;
    const auto consent = Core::GetService<Privacy::IConsentService>();
    if (!consent) return;
    const ConsentStatus status = consent->GetConsentStatus(ConsentType::Analytics);
    // An unanswered status sends nothing, so the bridge is not told "denied" before the player has
    // chosen.
    if (status != ConsentStatus::Unknown) SetConsent(status == ConsentStatus::Granted);
    // Every later answer is passed on too: a player who withdraws consent in the settings must not
    // go on being measured.
    consentChanged_ = consent->ConsentStatusChanged.Subscribe([this](ConsentType type, ConsentStatus changed) {
        if (type != ConsentType::Analytics || changed == ConsentStatus::Unknown) return;
        SetConsent(changed == ConsentStatus::Granted);
    });
}

void AndroidFirebaseService::OnDeinitialize() {
    // The handler captures this, so it is detached before the rest is torn down.
    consentChanged_.Unsubscribe();
    if (javaClass_) javaClass_->setListener(nullptr);
    javaClass_ = nullptr;
    listener_.reset();
}

void AndroidFirebaseService::LogEvent(std::string_view eventName) { platform::AnalyticsBridge::logEvent(eventName); }

void AndroidFirebaseService::LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    platform::AnalyticsBridge::logEvent(eventName, ToBundle(parameters));
}

void AndroidFirebaseService::LogEventOnce(std::string_view eventName) {
    engine::SettingsStore& settings = engine::Settings::Get();
    const std::string key = TrackedKey(eventName);
    if (settings.GetInt(key, 0) != 0) return;
    // The marker is written before the event goes out, so a repeated call stops at the check
    // above. For "install" the key is "event_install_tracked".
    settings.SetInt(key, 1);
    LogEvent(eventName);
}

void AndroidFirebaseService::SetConsent(bool hasConsent) { platform::AnalyticsBridge::setConsent(hasConsent); }

void AndroidFirebaseService::SetUserId(std::string_view userId) { platform::AnalyticsBridge::setUserId(userId); }

void AndroidFirebaseService::SetUserPropertyString(std::string_view name, std::string_view propertyString) {
    platform::AnalyticsBridge::setUserProperty(name, propertyString);
}

}  // namespace Talvex::Firebase::Android
