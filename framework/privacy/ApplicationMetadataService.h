#pragma once
// The application's store identifier (its package id, from the host's identity) and the legal
// links of the "core_applicationMetadata" node, chosen by the device language: the first
// localised entry whose language code matches (ignoring case), else the default link.
#include <optional>
#include <string>

#include "framework/config/CoreService.h"
#include "framework/privacy/ApplicationMetadataConfigNode.h"
#include "framework/privacy/IApplicationMetadataService.h"

namespace Talvex::Metadata {

class ApplicationMetadataService final : public ICoreServiceBase, public IApplicationMetadataService {
public:
    bool IsInitialized() const override { return initialized_; }
    // Reads the node (defaults when it is missing) and the package id.
    void Initialize() override;
    void Deinitialize() override { initialized_ = false; }

    std::string StoreApplicationIdentifier() const override { return storeApplicationIdentifier_; }
    std::string GetPrivacyPolicyUrl() const override;
    std::string GetTermsOfServiceUrl() const override;

    const ApplicationMetadataConfigNode& ConfigNode() const { return node_; }

private:
    const LocalizedPrivacyPolicyUrls* LocalizedEntry() const;

    ApplicationMetadataConfigNode node_;
    std::string storeApplicationIdentifier_;
    bool initialized_ = false;
};

}  // namespace Talvex::Metadata
