#pragma once
// The settings-store keys of the consent statuses ("consent_status_" and the type's name) and the
// one way to read them: a missing key, a value of another type or any number other than 0, 1
// and 2 reads as Unknown.
#include <string>

#include "framework/privacy/ConsentType.h"

namespace Talvex::Privacy::Data {

class ConsentStatusDataUtility {
public:
    static constexpr const char* kPrefKeyPrefix = "consent_status_";
    static std::string GetConsentStatusPrefKey(ConsentType consentType);
    static ConsentStatus ReadStoredStatus(ConsentType consentType);
    // Whether a status (valid or not) is stored for the type.
    static bool HasStoredStatus(ConsentType consentType);
    static void WriteStoredStatus(ConsentType consentType, ConsentStatus consentStatus);
};

}  // namespace Talvex::Privacy::Data
