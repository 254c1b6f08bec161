#pragma once
// The storage back end on the settings store: every write is committed at once, so saving has
// nothing left to do.
#include "framework/privacy/IConsentStatusData.h"

namespace Talvex::Privacy::Data {

class SettingsStoreConsentStatusData final : public IConsentStatusData {
public:
    static constexpr const char* kTypeName = "SettingsStoreConsentStatusData";

    Future<void> WaitForInitialization() override { return Future<void>::FromResult(); }
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    Future<bool> SaveConsentStatuses() override { return Future<bool>::FromResult(true); }
};

}  // namespace Talvex::Privacy::Data
