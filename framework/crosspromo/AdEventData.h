#pragma once
// Reading the plug-in's event strings.
#include <string_view>

namespace Talvex::CrossPromo {

// "true" in any letter case; anything else is false.
bool ParseAdEventFlag(std::string_view data);

}  // namespace Talvex::CrossPromo
