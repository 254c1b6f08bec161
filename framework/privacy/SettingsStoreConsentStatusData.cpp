/*
 * Forwards consent reads and writes to ConsentStatusDataUtility and keeps no status of its own, so
 * there is nothing to load first or flush afterwards.
 */
#include "framework/privacy/SettingsStoreConsentStatusData.h"

#include "framework/privacy/ConsentStatusDataUtility.h"

namespace Talvex::Privacy::Data {

ConsentStatus SettingsStoreConsentStatusData::GetConsentStatus(ConsentType consentType) {
    return ConsentStatusDataUtility::ReadStoredStatus(consentType);
}

void SettingsStoreConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    ConsentStatusDataUtility::WriteStoredStatus(consentType, consentStatus);
}

}  // namespace Talvex::Privacy::Data
