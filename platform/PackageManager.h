#pragma once
// The system package manager's launch-intent query on a desktop: the "installed" packages are a
// setting ("platform.installed_packages", names separated by commas or white space), so a tester
// can say which of the publisher's or the social network's apps the device has. Queries are
// recorded in the event log with the package name and the answer.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PackageManager {
public:
    static constexpr std::string_view kStandIn = "package-manager";
    static constexpr const char* kInstalledPackagesKey = "platform.installed_packages";

    // Whether a launch intent exists for the package (it is installed and can be started).
    static bool HasLaunchIntentForPackage(std::string_view packageName);
    static std::vector<std::string> InstalledPackages();
    static void SetInstalledPackages(const std::vector<std::string>& packages);
};

}  // namespace platform
