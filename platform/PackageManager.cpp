/*
 * Keeps the list of installed packages as one string in the settings store and parses it afresh on
 * each query, so a changed setting counts at once.
 */
#include "platform/PackageManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/SettingsStore.h"
#include "platform/EventLog.h"

namespace platform {

std::vector<std::string> PackageManager::InstalledPackages() {
    const std::string list = engine::Settings::Get().GetString(kInstalledPackagesKey);
    std::vector<std::string> out;
    std::string current;
    for (char c : list) {
        if (c == ',' || c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // Runs of separators yield no empty names: in "a, b" the comma ends "a" and the space
            // finds nothing to add.
            if (!current.empty()) out.push_back(std::exchange(current, {}));
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Joins with commas, so a name that itself contains a separator reads back as several.
void PackageManager::SetInstalledPackages(const std::vector<std::string>& packages) {
    std::string list;
    for (const auto& p : packages) list += (list.empty() ? "" : ",") + p;
    engine::Settings::Get().SetString(kInstalledPackagesKey, list);
}

bool PackageManager::HasLaunchIntentForPackage(std::string_view packageName) {
    const auto installed = InstalledPackages();
    // Names must match whole and in case; an empty name is never found.
    const bool found =
        !packageName.empty() && std::find(installed.begin(), installed.end(), packageName) != installed.end();
    EventLog::Record(kStandIn, "getLaunchIntentForPackage", {{"package", packageName}, {"found", found}});
    return found;
}

}  // namespace platform
