/*
 * Checks how the data, cache and content folders are chosen and what happens on disk while they
 * are resolved. Each test passes its own lookup function in place of the real environment and
 * works below a temporary folder, where created folders and their permissions can be examined. A
 * given folder wins over the environment, and an absolute XDG base wins over the fallback below
 * HOME.
 */
#include "framework/host/Folders.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Talvex::FolderOptions;
using Talvex::ResolveFolders;
using testing_support::TempDir;

mode_t Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask keeps the nine permission bits and drops the file type, so a private directory
    // compares equal to 0700.
    return st.st_mode & 0777;
}

// An environment of the test's own: nothing of the real one leaks in.
Talvex::EnvironmentLookup Env(std::map<std::string, std::string> values) {
    // The lambda owns the map, so the lookup stays valid after Env returns. A missing name gives
    // nullopt while a name mapped to "" gives an empty string, which lets the tests tell unset
    // from empty.
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto it = values.find(std::string(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Folders, XdgBasesAreUsedAndTheFoldersAreCreatedPrivately) {
    TempDir dir{"tp-folders"};
    const auto env = Env({{"XDG_DATA_HOME", (dir / "xdg" / "data").string()},
                          {"XDG_CACHE_HOME", (dir / "xdg" / "cache").string()},
                          {"HOME", (dir / "home").string()}});
    const auto folders = ResolveFolders({}, env);
    EXPECT_EQ(folders.data, dir / "xdg" / "data" / "truckpark");
    EXPECT_EQ(folders.cache, dir / "xdg" / "cache" / "truckpark");
    EXPECT_EQ(folders.configOverride(), folders.data / "config");
    ASSERT_TRUE(fs::is_directory(folders.data));
    ASSERT_TRUE(fs::is_directory(folders.cache));
    EXPECT_EQ(Mode(folders.data), 0700u);
    // The xdg folder did not exist before either, so parents made on the way are private too, not
    // just the last folder.
    EXPECT_EQ(Mode(dir / "xdg"), 0700u);
    EXPECT_EQ(ResolveFolders({.app = "other"}, env).data, dir / "xdg" / "data" / "other");
}

TEST(Folders, HomeFallbacksWhenXdgIsUnsetEmptyOrRelative) {
    TempDir dir{"tp-folders"};
    // The null pointer stands for unset and leaves both variables out of the map. It needs the
    // cast because a plain nullptr and string literals would not give the list one element type.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        std::map<std::string, std::string> values{{"HOME", dir.path().string()}};
        if (xdg) values["XDG_DATA_HOME"] = values["XDG_CACHE_HOME"] = xdg;
        const auto folders = ResolveFolders({}, Env(values));
        EXPECT_EQ(folders.data, dir / ".local" / "share" / "truckpark") << (xdg ? xdg : "unset");
        EXPECT_EQ(folders.cache, dir / ".cache" / "truckpark") << (xdg ? xdg : "unset");
    }
    // A relative base is ignored as a whole; it is not resolved against the working directory.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST(Folders, AGivenDataFolderHoldsTheCacheAndWinsOverTheEnvironment) {
    TempDir dir{"tp-folders"};
    const auto env = Env({{"XDG_DATA_HOME", (dir / "xdg").string()},
                          {"XDG_CACHE_HOME", (dir / "xdg-cache").string()},
                          {"TP_CONTENT_DIR", (dir / "env-content").string()}});
    // Giving the data folder also moves the cache below it, so neither XDG base is used. The
    // content folder was not given and still comes from TP_CONTENT_DIR.
    const auto folders = ResolveFolders({.data = dir / "mine"}, env);
    EXPECT_EQ(folders.data, dir / "mine");
    EXPECT_EQ(folders.cache, dir / "mine" / "cache");
    EXPECT_EQ(folders.content, dir / "env-content");
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "nothing is created where the data does not live";
    EXPECT_FALSE(fs::exists(dir / "xdg-cache"));

    const auto explicitContent = ResolveFolders({.content = dir / "c", .data = dir / "mine"}, env);
    EXPECT_EQ(explicitContent.content, dir / "c");
    EXPECT_EQ(explicitContent.config(), dir / "c" / "config");
    EXPECT_FALSE(ResolveFolders({.data = dir / "mine"}, Env({})).content.empty()) << "the build's content folder";
}

TEST(Folders, ExistingFolderIsKeptAsItIs) {
    TempDir dir{"tp-folders"};
    fs::create_directory(dir / "truckpark");
    // Mode 0750 differs from the 0700 that new folders get, so the check below would notice if the
    // permissions of an existing folder were rewritten.
    fs::permissions(dir / "truckpark", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::ofstream(dir / "truckpark" / "settings.sqlite") << "x";
    testing_support::LogCapture log;
    EXPECT_EQ(ResolveFolders({.data = dir / "truckpark"}, Env({})).data, dir / "truckpark");
    EXPECT_EQ(Mode(dir / "truckpark"), 0750u);
    EXPECT_TRUE(fs::exists(dir / "truckpark" / "settings.sqlite"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(Folders, FolderThatCannotBeCreatedIsLoggedAsAnError) {
    TempDir dir{"tp-folders"};
    // A regular file stands where a parent directory is needed, so creating the folder fails
    // whatever rights the user has.
    std::ofstream(dir / "file") << "x";
    testing_support::LogCapture log;
    // The failure shows in the log alone: the path is returned just as it would be after a
    // success.
    EXPECT_EQ(ResolveFolders({.data = dir / "file" / "truckpark"}, Env({})).data, dir / "file" / "truckpark");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "the data folder and the cache inside it";
}

}  // namespace
