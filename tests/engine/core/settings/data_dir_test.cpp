/*
 * Checks which data folder the engine picks from XDG_DATA_HOME and HOME, and how it creates that
 * folder. Each test points the variables into its own temporary folder, asks for the path and then
 * inspects the file system and the captured log. The fixture saves both variables before a test
 * and restores them after it, because the environment is shared by the whole process.
 */
#include "engine/core/DataDir.h"
#include "tests/engine/core/settings/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Sets the variables for one test and puts the old values back.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        Save("XDG_DATA_HOME");
        Save("HOME");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    void Save(const char* name) {
        const char* v = std::getenv(name);
        // The value is copied because later setenv calls may invalidate the pointer from getenv.
        // An empty optional marks a variable that was not set, which differs from one set to an
        // empty string.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    static mode_t Mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }

    TempDir dir_{"tp-datadir"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirTest, UsesXdgDataHomeAndCreatesTheFolderPrivately) {
    ::setenv("XDG_DATA_HOME", (dir_ / "xdg" / "data").c_str(), 1);
    const auto dir = engine::DefaultDataDir();
    EXPECT_EQ(dir, dir_ / "xdg" / "data" / "truckpark");
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(Mode(dir), 0700u);
    // Parent folders created on the way must be private too, not just the last one.
    EXPECT_EQ(Mode(dir_ / "xdg"), 0700u);
    EXPECT_EQ(engine::DefaultDataDir("other"), dir_ / "xdg" / "data" / "other");
}

TEST_F(DataDirTest, FallsBackToLocalShareUnderHomeWhenXdgIsUnsetEmptyOrRelative) {
    ::setenv("HOME", dir_.path().c_str(), 1);
    // The null entry stands for an unset variable; all three values must lead to the same folder
    // under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        if (xdg)
            ::setenv("XDG_DATA_HOME", xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(engine::DefaultDataDir(), dir_ / ".local" / "share" / "truckpark") << (xdg ? xdg : "unset");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / ".local" / "share" / "truckpark"));
    // The relative value must not have created a folder in the working directory either.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(DataDirTest, ExistingFolderIsKeptAsItIs) {
    ::setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    fs::create_directory(dir_ / "truckpark");
    // Gives mode 0750, which differs from the 0700 of a newly created folder, so a reset of the
    // permissions would show up below.
    fs::permissions(dir_ / "truckpark", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::ofstream(dir_ / "truckpark" / "settings.sqlite") << "x";
    settings_test::LogCapture log;
    EXPECT_EQ(engine::DefaultDataDir(), dir_ / "truckpark");
    EXPECT_EQ(Mode(dir_ / "truckpark"), 0750u);
    EXPECT_TRUE(fs::exists(dir_ / "truckpark" / "settings.sqlite"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedIsLoggedAsAnError) {
    // A regular file in place of the parent folder makes creation fail even for root, whom
    // permission bits would not stop.
    std::ofstream(dir_ / "file") << "x";
    ::setenv("XDG_DATA_HOME", (dir_ / "file").c_str(), 1);
    settings_test::LogCapture log;
    // The path is returned even though the folder could not be created; the failure shows only in
    // the log.
    EXPECT_EQ(engine::DefaultDataDir(), dir_ / "file" / "truckpark");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
