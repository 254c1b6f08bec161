#pragma once
// The process's folders, resolved in one place (the host does it once at start-up):
//   content  shipped scenes, templates and configuration: the option, else TP_CONTENT_DIR, else the
//            content folder the build was made from;
//   data     what the player's runs write (settings, logs, configuration overrides, event logs): the
//            option (--data-dir), else "$XDG_DATA_HOME/<app>", else "~/.local/share/<app>";
//   cache    what can be fetched again (downloads, the asset cache): the option, else
//            "<data>/cache" when the data folder was given, else "$XDG_CACHE_HOME/<app>", else
//            "~/.cache/<app>".
// XDG variables that are empty or not absolute are ignored, as the XDG rules ask. The data and
// cache folders are created owner-only when missing; a folder that cannot be created is logged as
// an error and still returned, so opening a file there fails loudly.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex {

struct FolderOptions {
    std::string app = "truckpark";  // the folder name under the XDG bases
    std::filesystem::path content;
    std::filesystem::path data;
    std::filesystem::path cache;
};

struct Folders {
    std::filesystem::path content;
    std::filesystem::path data;
    std::filesystem::path cache;

    std::filesystem::path config() const { return content / "config"; }
    // Configuration nodes placed here override the shipped ones.
    std::filesystem::path configOverride() const { return data / "config"; }
};

// Reads an environment variable; empty when unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> ProcessEnvironment(std::string_view name);

Folders ResolveFolders(const FolderOptions& options, const EnvironmentLookup& environment = ProcessEnvironment);

// Creates the folder and its missing parents owner-only. False (with the reason) when impossible.
bool CreatePrivateDirectories(const std::filesystem::path& dir, std::string& error);

}  // namespace Talvex
