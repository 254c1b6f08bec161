/*
 * Decides where content, data and cache live, then creates the data and cache folders. For each
 * folder an explicit option wins over the environment, which wins over a built-in default. The
 * environment is read through a lookup function, so a caller can supply its own variables. A
 * folder that cannot be created is logged and its path still returned, so callers must not take
 * its existence for granted.
 */
#include "framework/host/Folders.h"

#include <fmt/format.h>

#include "framework/logging/Log.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Talvex {
namespace {

namespace fs = std::filesystem;

fs::path HomeDir(const EnvironmentLookup& environment) {
    if (const auto home = environment("HOME"); home && !home->empty()) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with a null `found` means the user has no entry, so both are tested. pw_dir
    // points into the buffer and is copied into the returned path before the buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// "$VARIABLE/<app>" when the variable holds an absolute path, else "~/<fallback>/<app>".
fs::path XdgFolder(const EnvironmentLookup& environment, std::string_view variable, const fs::path& homeFallback,
                   std::string_view app) {
    fs::path base;
    // A relative value is ignored, as it would move with the working directory. For the app
    // "demo", a variable of "/srv/d" gives "/srv/d/demo"; unset, with HOME "/home/u" and the
    // fallback ".cache", the result is "/home/u/.cache/demo".
    if (const auto xdg = environment(variable); xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
        base = *xdg;
    } else if (const fs::path home = HomeDir(environment); !home.empty()) {
        base = home / homeFallback;
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
        Talvex::Log::Error(
            fmt::format("folders: no home folder is known; keeping {} under {}", variable, base.string()));
    }
    return base / fs::path(std::string(app));
}

void Ensure(const fs::path& dir, const char* what) {
    std::string error;
    if (!CreatePrivateDirectories(dir, error))
        Talvex::Log::Error(fmt::format("folders: cannot create the {} folder {}", what, error));
}

}  // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise; the value is copied
    // because a later change to the environment may overwrite it.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool CreatePrivateDirectories(const fs::path& dir, std::string& error) {
    // create_directories would use 0777 & umask; data folders are private.
    fs::path partial;
    // Creates one level at a time: "/a/b" tries "/", "/a" and "/a/b". Levels already there are
    // accepted and keep their permissions; only new ones get 0700.
    for (const auto& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = fmt::format("{}: {}", partial.string(), std::strerror(errno));
            return false;
        }
    }
    std::error_code ec;
    // mkdir also reports EEXIST when the last name is a plain file, which the loop lets through,
    // so the result is checked here.
    if (!fs::is_directory(dir, ec)) {
        error = fmt::format("{} exists and is not a folder", dir.string());
        return false;
    }
    return true;
}

Folders ResolveFolders(const FolderOptions& options, const EnvironmentLookup& environment) {
    Folders folders;
    if (!options.content.empty()) {
        folders.content = options.content;
    } else if (const auto env = environment("TP_CONTENT_DIR"); env && !env->empty()) {
        folders.content = *env;
    } else {
        folders.content = TP_DEFAULT_CONTENT_DIR;
    }

    folders.data = !options.data.empty()
                       ? options.data
                       : XdgFolder(environment, "XDG_DATA_HOME", fs::path(".local") / "share", options.app);
    // An explicit data folder takes the cache along: data "/tmp/t" without a cache option gives
    // "/tmp/t/cache", leaving the user's own cache folder untouched.
    if (!options.cache.empty())
        folders.cache = options.cache;
    else if (!options.data.empty())
        folders.cache = options.data / "cache";
    else
        folders.cache = XdgFolder(environment, "XDG_CACHE_HOME", ".cache", options.app);

    Ensure(folders.data, "data");
    Ensure(folders.cache, "cache");
    return folders;
}

}  // namespace Talvex
