#pragma once
// The framework modules this build of the SDK ships with, by name, with their versions, plus the
// bundle version and the game's title and package identifier. Kept for reports; nothing reads it.
#include <map>
#include <string>

namespace Zentari::HyperCasual {

class HCCoreModules {
public:
    // Filled on first use.
    static const std::map<std::string, std::string>& Modules();
};

}  // namespace Zentari::HyperCasual
