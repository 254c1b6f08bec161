#include "engine/core/SettingsStore.h"
#include "tests/engine/core/settings/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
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
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
         Sql(f, "CREATE TABLE history (url TEXT, visits INTEGER); INSERT INTO history VALUES ('a', 3);");
     }},
    // What an earlier version did to such a file: its own table added beside the program's.
    {"AnotherProgramsDatabaseWithOurTableAdded",
     [](const fs::path& f) {
         Sql(f,
             "CREATE TABLE history (url TEXT, visits INTEGER);"
             "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
             "INSERT INTO settings VALUES ('Level', 0, 12);");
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

// A death test shows only what its child wrote to stderr.
void ReportChildFailures() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i)
        if (const auto& part = result->GetTestPartResult(i); part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
}

// Permissions do not bind root: `cases` then run in a child that gave it up.
// `asRoot` runs first, in that child, for what only root can set up.
void AsUnprivilegedUser(const std::function<void()>& cases, const std::function<void()>& asRoot = {}) {
    if (geteuid() != 0) return cases();
    EXPECT_EXIT(
        {
            if (asRoot) asRoot();
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
            cases();
            ReportChildFailures();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

fs::path Journal(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

// Gives the folder back its write access when a case ends, failed or not, so
// the temporary folder around it can be removed.
struct WritableAgain {
    fs::path folder;
    ~WritableAgain() {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
};

// Commits `sql` and leaves it in the WAL, as a process killed before a
// checkpoint does: the database file alone does not hold it.
void CommitIntoTheWalOnly(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(Journal(file, "-wal")), 32u);
}

// What a session that could only read the file left behind in a writable
// folder (SQLite gives new journals the database file's mode): -wal and -shm
// with mode 0444.
void LeaveJournalsOfAReadOnlySession(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(Journal(file, "-shm")));
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// A file the player cannot write still shows the saved progress; each write
// then fails with an error instead of pretending to save. Nothing is created
// beside the file, so a later session with write access finds it as it was.
void ReadOnlyCases() {
    struct Case {
        const char* name;
        bool file, folder;
    };
    for (const Case c : {Case{"file", true, false}, Case{"folder", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(std::string("read-only ") + c.name);
        TempDir dir("tp-settings");
        const WritableAgain restore{dir.path()};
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
        EXPECT_FALSE(fs::exists(Journal(file, "-shm")));
        EXPECT_FALSE(fs::exists(Journal(file, "-wal")));
    }
}

TEST(SettingsRecovery, ReadOnlyFileReadsAndRefusesWritesWithAnError) { AsUnprivilegedUser(ReadOnlyCases); }

// Progress committed to the WAL but not yet into the file shows however
// little may be written: the folder, or the file and the folder, read-only;
// with the WAL index (-shm) still there or gone (a copied folder).
void CommittedWalCases() {
    struct Case {
        const char* name;
        bool fileReadOnly;
        bool keepIndex;
        bool writable;  // SQLite writes through an existing index; without it nothing can be written
    };
    for (const Case c :
         {Case{"folder", false, false, false}, Case{"folder, index kept", false, true, true},
          Case{"file and folder", true, false, false}, Case{"file and folder, index kept", true, true, false}}) {
        SCOPED_TRACE(std::string("read-only ") + c.name);
        TempDir dir("tp-settings");
        const WritableAgain restore{dir.path()};
        const auto file = dir / "settings.sqlite";
        WriteHealthyStore(file);
        CommitIntoTheWalOnly(file, "UPDATE settings SET value = 13 WHERE key = 'Level'");
        if (!c.keepIndex) fs::remove(Journal(file, "-shm"));
        if (c.fileReadOnly) fs::permissions(file, fs::perms::owner_read);
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);

        LogCapture log;
        auto store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr) << "the saved progress is not hidden behind a memory-only store";
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->GetInt("Level", -1), 13) << "the committed value, not the one in the file alone";
        EXPECT_EQ(store->GetString("filler.39"), std::string(500, 'f'));
        EXPECT_EQ(store->SetInt("Level", 14), c.writable) << store->lastError();
        EXPECT_EQ(log.Count(LogLevel::Error) > 0, !c.writable);
        store.reset();
        store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Level", -1), c.writable ? 14 : 13);
        store.reset();
        EXPECT_TRUE(MovedAside(dir.path()).empty());
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Level", -1), c.writable ? 14 : 13) << "with write access again, nothing was lost";
        EXPECT_TRUE(store->SetInt("Level", 15));
    }
}

TEST(SettingsRecovery, CommittedWalShowsWhenTheFolderOrBothAreReadOnly) { AsUnprivilegedUser(CommittedWalCases); }

// Journals left write-protected by a read-only session would make every save
// of a writable session fail; they are found at open and given the file's mode.
TEST(SettingsRecovery, JournalsLeftWriteProtectedAreMadeWritableAtOpen) {
    AsUnprivilegedUser([] {
        TempDir dir("tp-settings");
        const auto file = dir / "settings.sqlite";
        WriteHealthyStore(file);
        LeaveJournalsOfAReadOnlySession(file);

        LogCapture log;
        auto store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Level", -1), 12);
        EXPECT_TRUE(store->SetInt("Level", 13)) << store->lastError();
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        const auto warnings = log.Lines(LogLevel::Warning);
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].find(Journal(file, "-shm").string()), std::string::npos) << warnings[0];
        store.reset();
        store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Level", -1), 13);
    });
}

// Another user's journals cannot be changed: the store says at open that it
// is read-only, before the player wins anything it could not keep.
TEST(SettingsRecovery, JournalsOfAnotherUserMakeTheStoreReadOnlyFromTheStart) {
    if (geteuid() != 0) GTEST_SKIP() << "leaving another user's journals needs root";
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    AsUnprivilegedUser(
        [&] {
            LogCapture log;
            auto store = SettingsStore::Open(file);
            ASSERT_NE(store, nullptr);
            const auto errors = log.Lines(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u) << "reported at open";
            EXPECT_NE(errors[0].find("cannot be written"), std::string::npos) << errors[0];
            EXPECT_EQ(store->GetInt("Level", -1), 12);
            EXPECT_FALSE(store->SetInt("Level", 13));
            EXPECT_EQ(store->GetInt("Level", -1), 12);
        },
        [&] {
            WriteHealthyStore(file);
            LeaveJournalsOfAReadOnlySession(file);  // as root: root's journals
            if (::chown(dir.path().c_str(), 65534, 65534) != 0 || ::chown(file.c_str(), 65534, 65534) != 0)
                std::_Exit(4);
        });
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
