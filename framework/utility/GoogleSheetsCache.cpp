/*
 * Finds the preferred sheet's position by name and reads the identifier at the same index, or
 * gives an empty string when the identifier list is shorter.
 */
#include "framework/utility/GoogleSheetsCache.h"

#include <algorithm>

namespace Talvex {

std::string GoogleSheetsCache::PreferredSheetGuid() const {
    const auto it = std::find(sheetsNames.begin(), sheetsNames.end(), preferredSheet);
    if (it == sheetsNames.end()) return {};
    const auto index = static_cast<std::size_t>(it - sheetsNames.begin());
    return index < sheetsGuids.size() ? sheetsGuids[index] : std::string();
}

}  // namespace Talvex
