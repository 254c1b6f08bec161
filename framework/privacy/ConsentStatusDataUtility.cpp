/*
 * Keeps each consent type's status as one integer setting and filters what it reads down to the
 * defined statuses.
 */
#include "framework/privacy/ConsentStatusDataUtility.h"

#include <limits>

#include "engine/core/SettingsStore.h"

namespace Talvex::Privacy::Data {
namespace {
// Stands for "no valid status" when reading: no status has this value.
constexpr int kNoStatus = std::numeric_limits<int>::min();
}  // namespace

std::string ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType consentType) {
    // Analytics gives "consent_status_Analytics". The type's printed name is part of the key, so
    // changing it would lose track of statuses already stored.
    return kPrefKeyPrefix + ToString(consentType);
}

ConsentStatus ConsentStatusDataUtility::ReadStoredStatus(ConsentType consentType) {
    const int value = engine::Settings::Get().GetInt(GetConsentStatusPrefKey(consentType), kNoStatus);
    return ConsentStatusFromValue(value).value_or(ConsentStatus::Unknown);
}

bool ConsentStatusDataUtility::HasStoredStatus(ConsentType consentType) {
    return engine::Settings::Get().HasKey(GetConsentStatusPrefKey(consentType));
}

void ConsentStatusDataUtility::WriteStoredStatus(ConsentType consentType, ConsentStatus consentStatus) {
    // Unknown is written as 0 and does not remove the key, so HasStoredStatus still answers true
    // afterwards.
    engine::Settings::Get().SetInt(GetConsentStatusPrefKey(consentType), static_cast<int>(consentStatus));
}

}  // namespace Talvex::Privacy::Data
