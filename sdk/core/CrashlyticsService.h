#pragma once
// The crash-reporting service over the platform's crash-reporting SDK: every call passes straight
// through. Its initialisation completes inside Initialize; calls made before it still pass through
// (the SDK buffers them, as the vendor's does).
#include <string_view>

#include "sdk/core/FirebaseServices.h"

namespace Talvex::Firebase::Android {

class CrashlyticsService final : public IFirebaseCrashlyticsService {
public:
    static constexpr const char* kTypeName = "CrashlyticsService";

    using IFirebaseCrashlyticsService::SetCustomKey;
    void SetCustomKey(std::string_view key, std::string_view value) override;
    void SetCustomKey(std::string_view key, std::int32_t value) override;
    void SetCustomKey(std::string_view key, float value) override;
    void SetCustomKey(std::string_view key, bool value) override;
    void LogMessage(std::string_view message) override;
    void SetUserId(std::string_view identifier) override;
    void LogException(const std::exception& exception) override;
    void SetCrashlyticsCollectionEnabled(bool enabled) override;

protected:
    void OnInitialize() override { Complete(true); }
};

}  // namespace Talvex::Firebase::Android
