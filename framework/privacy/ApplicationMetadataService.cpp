/*
 * Loads the metadata node and the package id in Initialize, then answers the link getters from
 * that copy. Both getters go through the same language lookup, made at call time, and use the
 * node's default link when no entry matches.
 */
#include "framework/privacy/ApplicationMetadataService.h"

#include "framework/host/Core.h"
#include "framework/privacy/SystemLocaleProvider.h"

namespace Talvex::Metadata {
namespace {

// Folds ASCII letters only, whatever the locale: 'D' becomes 'd', and other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

void ApplicationMetadataService::Initialize() {
    node_ = Core::Config()
                .GetDeserializedPropertyTree<ApplicationMetadataConfigNode>(ApplicationMetadataConfigNode::kKey)
                .value_or(ApplicationMetadataConfigNode{});
    // Without a current core the identifier stays empty and initialisation still succeeds.
    const Core* core = Core::Current();
    storeApplicationIdentifier_ = core ? core->identity().packageId : std::string();
    initialized_ = true;
}

// The pointer refers into node_, so it must not be kept across another Initialize, which replaces
// the node.
const LocalizedPrivacyPolicyUrls* ApplicationMetadataService::LocalizedEntry() const {
    if (node_.localizedUrls.empty()) return nullptr;
    std::string language = SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName;
    for (char& c : language) c = Lower(c);
    for (const LocalizedPrivacyPolicyUrls& entry : node_.localizedUrls)
        if (EqualsIgnoringCase(entry.isoLanguageCode, language)) return &entry;
    return nullptr;
}

std::string ApplicationMetadataService::GetPrivacyPolicyUrl() const {
    const LocalizedPrivacyPolicyUrls* entry = LocalizedEntry();
    return entry ? entry->privacyPolicyUrl : node_.privacyPolicyUrl;
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl() const {
    const LocalizedPrivacyPolicyUrls* entry = LocalizedEntry();
    return entry ? entry->termsOfServiceUrl : node_.termsOfServiceUrl;
}

}  // namespace Talvex::Metadata
