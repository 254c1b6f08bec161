#pragma once
// The "core_applicationMetadata" configuration node: the privacy-policy and terms-of-service
// links (with per-language alternatives) and the advertising attribution report endpoint.
#include <string>
#include <vector>

#include "framework/config/ConfigNodeReader.h"

namespace Talvex::Metadata {

struct LocalizedPrivacyPolicyUrls {
    std::string isoLanguageCode;
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;

    void Read(const ConfigNodeReader& reader);
};

struct ApplicationMetadataConfigNode {
    static constexpr const char* kKey = "core_applicationMetadata";
    static constexpr const char* kDefaultAttributionReportEndpoint = "https://attribution.truckpark.example.com/report";
    // The endpoint shipped before the report service moved; nodes that still name it get the current one.
    static constexpr const char* kRetiredAttributionReportEndpoint = "https://truckpark.example.com/attribution/report";

    int companyIndex = 0;
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
    std::string advertisingAttributionReportEndpoint = kDefaultAttributionReportEndpoint;
    std::string appStoreId;

    void Read(const ConfigNodeReader& reader);
    // Replaces the retired endpoint with the current default; true when it did.
    bool UpgradeVersion();
};

}  // namespace Talvex::Metadata
