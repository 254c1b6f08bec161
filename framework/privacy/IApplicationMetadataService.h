#pragma once
// The application's store identifier and its legal links, localised by the device language.
#include <string>

namespace Talvex::Metadata {

class IApplicationMetadataService {
public:
    virtual ~IApplicationMetadataService() = default;
    virtual std::string StoreApplicationIdentifier() const = 0;
    virtual std::string GetPrivacyPolicyUrl() const = 0;
    virtual std::string GetTermsOfServiceUrl() const = 0;
};

}  // namespace Talvex::Metadata
