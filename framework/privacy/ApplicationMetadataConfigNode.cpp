/*
 * Fills the metadata structs from a configuration reader, and separately moves a node off the
 * retired report endpoint; reading alone leaves the endpoint as configured.
 */
#include "framework/privacy/ApplicationMetadataConfigNode.h"

namespace Talvex::Metadata {

void LocalizedPrivacyPolicyUrls::Read(const ConfigNodeReader& reader) {
    reader.Field("isoLanguageCode", isoLanguageCode);
    reader.Field("privacyPolicyUrl", privacyPolicyUrl);
    reader.Field("termsOfServiceUrl", termsOfServiceUrl);
}

void ApplicationMetadataConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("companyIndex", companyIndex);
    reader.Field("termsOfServiceUrl", termsOfServiceUrl);
    reader.Field("privacyPolicyUrl", privacyPolicyUrl);
    reader.Field("localizedUrls", localizedUrls);
    reader.Field("advertisingAttributionReportEndpoint", advertisingAttributionReportEndpoint);
    reader.Field("appStoreId", appStoreId);
}

// Only an exact match is replaced, so a custom endpoint stays. A second call returns false, since
// the default differs from the retired address.
bool ApplicationMetadataConfigNode::UpgradeVersion() {
    if (advertisingAttributionReportEndpoint != kRetiredAttributionReportEndpoint) return false;
    advertisingAttributionReportEndpoint = kDefaultAttributionReportEndpoint;
    return true;
}

}  // namespace Talvex::Metadata
