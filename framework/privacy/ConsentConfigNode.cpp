/*
 * Reads the consent settings, passing enum values through plain integers. The type mask is taken
 * as it stands, while the editor status is checked and keeps its earlier value when the number is
 * no known status.
 */
#include "framework/privacy/ConsentConfigNode.h"

#include <cstdint>

#include "framework/logging/Log.h"

namespace Talvex::Privacy::Configuration {

void ConsentTypeViewConfiguration::Read(const ConfigNodeReader& reader) {
    // Seeded with the present mask, so that value is written back if the reader leaves the
    // variable alone.
    std::uint32_t mask = static_cast<std::uint32_t>(consentType);
    reader.Field("consentType", mask);
    consentType = static_cast<ConsentType>(mask);
    reader.Field("consentViewTypeName", consentViewTypeName);
    reader.Field("askForConsentAutomatically", askForConsentAutomatically);
}

void ConsentConfigNode::Read(const ConfigNodeReader& reader) {
    // Recorded separately because the vector cannot tell an empty list from a missing one, and the
    // service treats them differently at start-up. A value that is not an array counts as missing.
    hasConsentTypeViewConfigurations = reader.Object().contains("consentTypeViewConfigurations") &&
                                       reader.Object().at("consentTypeViewConfigurations").is_array();
    reader.Field("consentTypeViewConfigurations", consentTypeViewConfigurations);
    reader.Field("consentManagementViewTypeName", consentManagementViewTypeName);
    reader.Field("consentStatusDataTypeName", consentStatusDataTypeName);
    reader.Field("maskAdvertisingIdentifierValueWhenNotRequired", maskAdvertisingIdentifierValueWhenNotRequired);
    std::int32_t editorStatus = static_cast<std::int32_t>(editorAdvertisingIdentifierConsentStatus);
    reader.Field("editorAdvertisingIdentifierConsentStatus", editorStatus);
    if (const auto status = ConsentStatusFromValue(editorStatus))
        editorAdvertisingIdentifierConsentStatus = *status;
    else
        Log::WarningFormat("'{0}.editorAdvertisingIdentifierConsentStatus' is not a consent status; '{1}' is kept",
                           reader.Path(), ToString(editorAdvertisingIdentifierConsentStatus));
}

}  // namespace Talvex::Privacy::Configuration
