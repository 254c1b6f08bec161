/*
 * Both questions go straight to the platform layer on each call, with nothing kept between calls.
 */
#include "sdk/core/MivexDeviceMechanisms.h"

#include "platform/DeviceInfo.h"
#include "platform/PackageManager.h"

namespace Zentari::HyperCasual {

bool WhitelistMechanism::IsAnyInstalled() const {
    // The first package with a launch intent ends the search.
    for (const char* package : kPackages)
        if (platform::PackageManager::HasLaunchIntentForPackage(package)) return true;
    return false;
}

std::string DeviceRegionMechanism::GetCountryCode() const { return platform::DeviceInfo::GetCountryCode(); }

}  // namespace Zentari::HyperCasual
