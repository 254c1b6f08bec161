/*
 * Splits one platform answer into a read-only interface and the struct that stores it, so a
 * receiver holding the interface can read the identifier, the error text and the support flag but
 * not change them.
 */
#pragma once
// What the platform answers about the advertising identifier.
#include <string>

namespace Talvex::Advertisements {

class IAdvertisingIdentifierStatus {
public:
    virtual ~IAdvertisingIdentifierStatus() = default;
    // The struct below returns references to its own strings, so the object has to outlive their
    // use.
    virtual const std::string& AdvertisingIdentifier() const = 0;
    virtual const std::string& ErrorMessage() const = 0;
    virtual bool IsSupported() const = 0;
};

struct AdvertisingIdentifierStatus final : IAdvertisingIdentifierStatus {
    AdvertisingIdentifierStatus(std::string id, std::string error, bool supported)
        : advertisingIdentifier(std::move(id)), errorMessage(std::move(error)), isSupported(supported) {}

    std::string advertisingIdentifier;
    std::string errorMessage;
    bool isSupported = false;

    const std::string& AdvertisingIdentifier() const override { return advertisingIdentifier; }
    const std::string& ErrorMessage() const override { return errorMessage; }
    bool IsSupported() const override { return isSupported; }
};

}  // namespace Talvex::Advertisements
