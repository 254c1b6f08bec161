#pragma once
// Where the player's data lives on a desktop: "$XDG_DATA_HOME/<app>", or
// "~/.local/share/<app>" when XDG_DATA_HOME is unset or not an absolute path.
// Programs may override it (a --data-dir option); tests always do.
#include <filesystem>
#include <string_view>

namespace engine {

// Returns the folder, creating it (owner-only, as the XDG rules ask) when it
// is missing. A folder that cannot be created is logged as an error and the
// path is still returned; opening the settings store there then fails loudly.
std::filesystem::path DefaultDataDir(std::string_view app = "truckpark");

}  // namespace engine
