#pragma once
// The analytics service over the platform's native analytics library.
//
// Initialize takes the library, registers a listener that stores the app instance id when it
// arrives, asks for that id, and passes the player's analytics consent on: at once when it is
// answered, and at every later answer (granted or denied). The service's initialisation completes
// inside Initialize. Events are passed on as they are sent; parameters keep their types. Neither the
// app instance id nor the user id is logged.
#include <memory>
#include <string>

#include "engine/core/Notification.h"
#include "platform/AnalyticsBridge.h"
#include "sdk/core/FirebaseServices.h"

namespace Talvex::Firebase::Android {

class AndroidFirebaseService final : public IFirebaseService {
public:
    static constexpr const char* kTypeName = "AndroidFirebaseService";
    static constexpr const char* FirebaseAnalyticsJavaClass = "com.zentari.sdk.firebase.core.Analytics";

    AndroidFirebaseService();
    ~AndroidFirebaseService() override;

    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) override;
    void LogEventOnce(std::string_view eventName) override;
    void SetConsent(bool hasConsent) override;
    void SetUserId(std::string_view userId) override;
    void SetUserPropertyString(std::string_view name, std::string_view propertyString) override;
    const std::string& AppInstanceId() const override { return appInstanceId_; }
    void SetAppInstanceId(std::string appInstanceId) override { appInstanceId_ = std::move(appInstanceId); }

    // The settings-store marker of a once-only event.
    static std::string TrackedKey(std::string_view eventName);

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    class NativeListener;
    void FollowConsent();

    platform::AnalyticsBridge* javaClass_ = nullptr;
    std::shared_ptr<NativeListener> listener_;
    engine::Subscription consentChanged_;
    std::string appInstanceId_;
};

}  // namespace Talvex::Firebase::Android
