#pragma once
// The storage back ends a configuration can name, by type name (short or with its namespace):
// "SettingsStoreConsentStatusData", the one that works, and "DataServiceConsentStatusData", which
// needs the framework's data module; the system has none, so creating it fails with its message.
// A consent service starts with these and may be given more (tests, plug-ins).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/privacy/IConsentStatusData.h"

namespace Talvex::Privacy::Data {

// Makes a back end, or answers nullptr with `error` set to why it could not.
using ConsentStatusDataFactory = std::function<std::unique_ptr<IConsentStatusData>(std::string& error)>;

class ConsentStatusDataTypes {
public:
    static constexpr const char* kDataServiceTypeName = "DataServiceConsentStatusData";

    // The known back ends.
    ConsentStatusDataTypes();

    void Register(std::string typeName, ConsentStatusDataFactory factory);
    // Nullptr when the name is unknown or the factory failed (`error` says why, when it can).
    std::unique_ptr<IConsentStatusData> Create(std::string_view typeName, std::string& error) const;

private:
    std::map<std::string, ConsentStatusDataFactory, std::less<>> factories_;
};

}  // namespace Talvex::Privacy::Data
