#pragma once
// The "consent" configuration node: which view asks for which types (and whether at start-up),
// the management view and the storage back end, by their type names.
#include <string>
#include <vector>

#include "framework/config/ConfigNodeReader.h"
#include "framework/privacy/ConsentType.h"

namespace Talvex::Privacy::Configuration {

struct ConsentTypeViewConfiguration {
    ConsentType consentType = ConsentType::None;  // a mask
    std::string consentViewTypeName;
    bool askForConsentAutomatically = false;

    void Read(const ConfigNodeReader& reader);
};

struct ConsentConfigNode {
    static constexpr const char* kKey = "consent";
    static constexpr const char* kTypeName = "ConsentConfigNode";

    std::vector<ConsentTypeViewConfiguration> consentTypeViewConfigurations;
    // False when the node has no such list (then every Unknown type is due at start-up).
    bool hasConsentTypeViewConfigurations = false;
    std::string consentManagementViewTypeName;
    std::string consentStatusDataTypeName;
    bool maskAdvertisingIdentifierValueWhenNotRequired = true;
    ConsentStatus editorAdvertisingIdentifierConsentStatus = ConsentStatus::Granted;

    void Read(const ConfigNodeReader& reader);
};

}  // namespace Talvex::Privacy::Configuration
