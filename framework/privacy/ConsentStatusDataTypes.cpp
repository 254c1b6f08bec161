/*
 * Maps type names to back-end factories, filled with two entries at construction and consulted by
 * Create, which passes on the factory's answer and error text.
 */
#include "framework/privacy/ConsentStatusDataTypes.h"

#include "framework/privacy/SettingsStoreConsentStatusData.h"

namespace Talvex::Privacy::Data {
namespace {

constexpr std::string_view kNamespace = "Talvex.Privacy.Data.";

}  // namespace

ConsentStatusDataTypes::ConsentStatusDataTypes() {
    Register(SettingsStoreConsentStatusData::kTypeName,
             [](std::string&) { return std::make_unique<SettingsStoreConsentStatusData>(); });
    // It keeps the statuses in the data service's default container; no data service exists here.
    Register(kDataServiceTypeName, [](std::string& error) -> std::unique_ptr<IConsentStatusData> {
        error =
            "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or "
            "change '$consentStatusDataTypeName' in '$ConsentConfigNode'.";
        return nullptr;
    });
}

void ConsentStatusDataTypes::Register(std::string typeName, ConsentStatusDataFactory factory) {
    factories_[std::move(typeName)] = std::move(factory);
}

std::unique_ptr<IConsentStatusData> ConsentStatusDataTypes::Create(std::string_view typeName,
                                                                   std::string& error) const {
    error.clear();
    // "Talvex.Privacy.Data.DataServiceConsentStatusData" and the short name find the same entry.
    // Only the lookup strips the namespace, so factories have to be registered under the short
    // name.
    if (typeName.starts_with(kNamespace)) typeName.remove_prefix(kNamespace.size());
    const auto it = factories_.find(typeName);
    // An empty factory counts as an unknown name, since calling it would throw; the error stays
    // empty in both cases.
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second(error);
}

}  // namespace Talvex::Privacy::Data
