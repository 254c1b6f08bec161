#include "engine/core/SettingsStore.h"
#include "tests/engine/core/settings/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SettingsStore;
using settings_test::LogCapture;
using testing_support::TempDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("settings.sqlite.corrupt-")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A real settings file spanning several pages, closed cleanly (WAL folded in).
void WriteHealthyStore(const fs::path& file) {
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("Level", 12));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(store->SetString("filler." + std::to_string(i), std::string(500, 'f')));
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

class CorruptSettingsFile : public ::testing::TestWithParam<Damage> {};

const Damage kDamages[] = {
    {"TextGarbage", [](const fs::path& f) { WriteFile(f, "this is not a database, just some text\n"); }},
    {"RandomBytes",
     [](const fs::path& f) {
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (auto& c : bytes) c = static_cast<char>(rng());
         WriteFile(f, bytes);
     }},
    {"DamagedPages",
     [](const fs::path& f) {
         WriteHealthyStore(f);
         std::string bytes = ReadFile(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         WriteFile(f, bytes);
     }},
    {"Truncated",
     [](const fs::path& f) {
         WriteHealthyStore(f);
         std::string bytes = ReadFile(f);
         WriteFile(f, bytes.substr(0, 4096 + 1000));
     }},
    {"ForeignSettingsTable",
     [](const fs::path& f) {
         Sql(f, "CREATE TABLE settings (name TEXT, setting BLOB); INSERT INTO settings VALUES ('a', 1);");
     }},
};

INSTANTIATE_TEST_SUITE_P(Damages, CorruptSettingsFile, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(CorruptSettingsFile, IsMovedAsideWithAnErrorAndAFreshStoreStarts) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    GetParam().apply(file);
    const std::string damaged = ReadFile(file);

    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("a"));

    const auto moved = MovedAside(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(moved[0]) == damaged) << "the old file is kept as it was";
    const auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos) << errors[0];

    // The fresh store is a working one.
    ASSERT_TRUE(store->SetInt("Level", 1));
    store.reset();
    store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Level", -1), 1);
    EXPECT_EQ(MovedAside(dir.path()).size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// The WAL of the old file must not be replayed into the fresh one.
TEST(SettingsRecovery, CorruptFileWithALeftoverWalStartsEmpty) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    {
        // Keep a second connection open so the WAL of the first is not folded in on close.
        WriteHealthyStore(file);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings;", nullptr, nullptr, nullptr);
        {
            auto store = SettingsStore::Open(file);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("FromWal", 99));
        }
        fs::copy_file(fs::path(file.string() + "-wal"), dir / "wal-copy");
        sqlite3_close(reader);
    }
    fs::copy_file(dir / "wal-copy", fs::path(file.string() + "-wal"), fs::copy_options::overwrite_existing);
    WriteFile(file, std::string(4096, 'z'));

    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("FromWal"));
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(MovedAside(dir.path()).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    ASSERT_TRUE(store->SetInt("Fresh", 1));
    store.reset();
    store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("FromWal"));
    EXPECT_EQ(store->GetInt("Fresh"), 1);
}

TEST(SettingsRecovery, EmptyFileIsAFreshDatabaseNotACorruptOne) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    WriteFile(file, "");
    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(store->SetInt("Level", 2));
}

TEST(SettingsRecovery, UnreadableRowIsSkippedWithAWarningAndCanBeOverwritten) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    WriteHealthyStore(file);
    // An int row holding text and an int too large for 32 bits.
    Sql(file, "INSERT INTO settings VALUES ('Coin', 0, 'lots'), ('Big', 0, 5000000000);");

    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Level", -1), 12) << "the sound rows are kept";
    EXPECT_FALSE(store->HasKey("Coin"));
    EXPECT_FALSE(store->HasKey("Big"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(MovedAside(dir.path()).empty());

    ASSERT_TRUE(store->SetInt("Coin", 10));
    ASSERT_TRUE(store->DeleteKey("Big"));
    store.reset();
    store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("Coin", -1), 10);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "nothing unreadable is left";
}

TEST(SettingsRecovery, PathThatCannotHoldADatabaseGivesNoStoreAndAnError) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    fs::create_directory(file);  // a folder where the file should be
    LogCapture log;
    EXPECT_EQ(SettingsStore::Open(file), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(fs::is_directory(file)) << "a folder is not moved aside";

    WriteFile(dir / "plain-file", "x");
    EXPECT_EQ(SettingsStore::Open(dir / "plain-file" / "settings.sqlite"), nullptr);
}

// A file the player cannot write still shows the saved progress; each write
// then fails with an error instead of pretending to save.
void ReadOnlyCases() {
    struct Case {
        const char* name;
        bool file, folder;
    };
    for (const Case c : {Case{"file", true, false}, Case{"folder", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(std::string("read-only ") + c.name);
        TempDir dir("tp-settings");
        const auto file = dir / "settings.sqlite";
        WriteHealthyStore(file);
        if (c.file) fs::permissions(file, fs::perms::owner_read);
        if (c.folder) fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);

        LogCapture log;
        auto store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Level", -1), 12);
        EXPECT_FALSE(store->SetInt("Level", 13));
        EXPECT_FALSE(store->DeleteKey("Level"));
        EXPECT_EQ(store->GetInt("Level", -1), 12) << "memory keeps what the file holds";
        EXPECT_NE(store->lastError().find("Level"), std::string::npos) << store->lastError();
        EXPECT_GE(log.Count(LogLevel::Error), 2u);
        EXPECT_TRUE(MovedAside(dir.path()).empty());
        store.reset();
        fs::permissions(dir.path(), fs::perms::owner_all);
    }
}

TEST(SettingsRecovery, ReadOnlyFileReadsAndRefusesWritesWithAnError) {
    if (geteuid() != 0) return ReadOnlyCases();
    // Permissions do not bind root: run the cases in a child that gave it up.
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
            ReadOnlyCases();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The process-wide access point.
class ProcessSettings : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::Close(); }
    void TearDown() override { engine::Settings::Close(); }
};

TEST_F(ProcessSettings, WithNothingOpenedGetIsAnInMemoryStoreAndWarnsOnce) {
    LogCapture log;
    engine::Settings::Get().SetInt("Level", 3);
    EXPECT_EQ(engine::Settings::Get().GetInt("Level", 0), 3);
    EXPECT_FALSE(engine::Settings::Get().persistent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(ProcessSettings, OpenUsesTheDataDirectoryAndPersists) {
    TempDir dir("tp-settings");
    ASSERT_TRUE(engine::Settings::Open(dir.path()));
    EXPECT_EQ(engine::Settings::Get().file(), dir / "settings.sqlite");
    ASSERT_TRUE(engine::Settings::Get().SetInt("Level", 8));
    engine::Settings::UseInMemory();
    EXPECT_FALSE(engine::Settings::Get().HasKey("Level"));
    ASSERT_TRUE(engine::Settings::Open(dir.path()));
    EXPECT_EQ(engine::Settings::Get().GetInt("Level", 0), 8);
}

TEST_F(ProcessSettings, OpenThatFailsFallsBackToMemoryWithAnError) {
    TempDir dir("tp-settings");
    fs::create_directory(dir / "settings.sqlite");
    LogCapture log;
    EXPECT_FALSE(engine::Settings::Open(dir.path()));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    auto& store = engine::Settings::Get();
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.SetInt("Level", 1));
    EXPECT_EQ(store.GetInt("Level"), 1);
}

}  // namespace
