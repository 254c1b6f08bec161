/*
 * Picks the folder for player data and creates it with owner-only access. The base comes from the
 * environment, then from the user's home, and finally from the working directory. A failure to
 * create the folder is logged, and the path is returned regardless.
 */
#include "engine/core/DataDir.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings of the entry live in buffer, so the path must be copied out before this function
    // returns.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// create_directories would use 0777 & umask; data folders are private.
bool CreatePrivateDirectories(const fs::path& dir, std::string& error) {
    fs::path partial;
    for (const auto& part : dir) {
        partial /= part;
        // Parents already present give EEXIST and are passed over: for "/home/u/x" the calls are
        // "/", "/home", "/home/u", "/home/u/x".
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = fmt::format("{}: {}", partial.string(), std::strerror(errno));
            return false;
        }
    }
    std::error_code ec;
    // EEXIST is also what a plain file with that name gives, hence this check.
    if (!fs::is_directory(dir, ec)) {
        error = fmt::format("{} exists and is not a folder", dir.string());
        return false;
    }
    return true;
}

}  // namespace

fs::path DefaultDataDir(std::string_view app) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const fs::path home = HomeDir(); !home.empty()) {
        base = home / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
        Log::Error("settings: no home folder is known; keeping data under {}", base.string());
    }
    const fs::path dir = base / fs::path(std::string(app));
    std::string error;
    if (!CreatePrivateDirectories(dir, error)) Log::Error("settings: cannot create the data folder {}", error);
    return dir;
}

}  // namespace engine
