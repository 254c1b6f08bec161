#pragma once
// Small children of the SDK facade that ask the device something: whether one of the social
// network's apps is installed, the device's country, and the app-store conversion-value reporter
// (switched off on this platform: nothing in it runs).
#include <array>
#include <string>

#include "engine/core/Component.h"

namespace Zentari::HyperCasual {

class WhitelistMechanism : public engine::Component {
public:
    static constexpr std::array<const char*, 4> kPackages{"com.facebook.orca", "com.facebook.mlite",
                                                          "com.facebook.lite", "com.facebook.katana"};
    // Whether the package manager has a launch intent for one of kPackages.
    bool IsAnyInstalled() const;
};

class DeviceRegionMechanism : public engine::Component {
public:
    std::string GetCountryCode() const;
};

class ConversionValueReporter : public engine::Component {
public:
    bool midCore = false;
};

}  // namespace Zentari::HyperCasual
