/*
 * Runs the settings store's reads, writes and deletes against a SQLite file and against memory,
 * using the same tests for both. A test writes through the fixture's store, asks for a restarted
 * store and reads the values back, with defaults that differ from what was written so that a lost
 * value can't pass. For the file, restarting destroys the old store object, so references taken
 * before it must not be used afterwards. The last test is outside the fixture and covers only what
 * opening a file does.
 */
#include "engine/core/SettingsStore.h"
#include "tests/engine/core/settings/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <variant>

namespace {

using engine::SettingsStore;
using testing_support::TempDir;

enum class Backend { File, Memory };

// Every behaviour holds for both stores; for the file store each check is
// also made after closing and reopening the file.
class SettingsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { store_ = OpenStore(); }

    // The path is the same on each call, so within one test a second file store finds what the
    // first one wrote.
    std::unique_ptr<SettingsStore> OpenStore() {
        auto s =
            GetParam() == Backend::File ? SettingsStore::Open(dir_ / "settings.sqlite") : SettingsStore::OpenInMemory();
        EXPECT_NE(s, nullptr);
        return s;
    }

    // The store as the next launch of the game sees it.
    SettingsStore& Restarted() {
        // The memory store is handed back as it is, so for that backend the later checks simply
        // run on the same object.
        if (GetParam() == Backend::File) {
            // Closes the old store before the file is opened again. Assignment alone would run
            // OpenStore() first and leave two stores on one file for a moment.
            store_.reset();
            store_ = OpenStore();
        }
        return *store_;
    }

    // Declared before store_ because members are destroyed in reverse order: the store closes its
    // file before the directory object goes.
    TempDir dir_{"tp-settings"};
    std::unique_ptr<SettingsStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::Values(Backend::File, Backend::Memory),
                         [](const auto& p) { return p.param == Backend::File ? "File" : "Memory"; });

// Compares bytes because == calls 0.0f and -0.0f equal, which would hide a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_P(SettingsStoreTest, ValuesKeepTheirExactValueAcrossRestart) {
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -3.5e-7f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // The explicit length 10 keeps the part after the nul; built from the bare literal, the string
    // would end at "nul".
    const std::string strings[] = {
        "", "plain", std::string("nul\0inside", 10), "line\nbreak", "Grüße 🚚 ∞", std::string(100000, 'x')};
    for (std::size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store_->SetInt("i" + std::to_string(i), ints[i]));
    for (std::size_t i = 0; i < std::size(floats); ++i)
        ASSERT_TRUE(store_->SetFloat("f" + std::to_string(i), floats[i]));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        ASSERT_TRUE(store_->SetString("s" + std::to_string(i), strings[i]));
    ASSERT_TRUE(store_->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));

    auto& s = Restarted();
    // 42 is not among the written values, so a missing key can't look like a correct read.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.GetInt("i" + std::to_string(i), 42), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_TRUE(SameBits(s.GetFloat("f" + std::to_string(i), 42.0f), floats[i])) << "float #" << i;
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(s.GetString("s" + std::to_string(i), "default"), strings[i]) << "string #" << i;
    // NaN is unequal even to itself, so it is tested by kind and not by value. The default 1.0f
    // would fail here.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 1.0f)));
}

// An unchanged value is not written again; "unchanged" means the same bits,
// so a zero of the other sign replaces the stored one.
TEST_P(SettingsStoreTest, ZeroOfTheOtherSignReplacesTheStoredZero) {
    // Both directions are tried. For the first pair, a store comparing with == would skip the
    // second write, keep 0.0f and fail the bit comparison below.
    const std::pair<float, float> overwrites[] = {{0.0f, -0.0f}, {-0.0f, 0.0f}};
    for (std::size_t i = 0; i < std::size(overwrites); ++i) {
        ASSERT_TRUE(store_->SetFloat("z" + std::to_string(i), overwrites[i].first));
        ASSERT_TRUE(store_->SetFloat("z" + std::to_string(i), overwrites[i].second));
    }
    auto& s = Restarted();
    for (std::size_t i = 0; i < std::size(overwrites); ++i)
        EXPECT_TRUE(SameBits(s.GetFloat("z" + std::to_string(i), 42.0f), overwrites[i].second)) << "pair #" << i;
}

TEST_P(SettingsStoreTest, MissingKeyOrOtherTypeReadsTheDefault) {
    ASSERT_TRUE(store_->SetInt("Coin", 250));
    ASSERT_TRUE(store_->SetFloat("Volume", 0.5f));
    // The text is a valid number on purpose: a read that converted it would give 12 and not the
    // default -1.
    ASSERT_TRUE(store_->SetString("Name", "12"));

    // Takes the store as an argument so that the same checks run on the open store and again on
    // the one that replaces it.
    auto check = [](const SettingsStore* s) {
        EXPECT_EQ(s->GetInt("Missing", 7), 7);
        EXPECT_EQ(s->GetFloat("Missing", 1.5f), 1.5f);
        EXPECT_EQ(s->GetString("Missing", "none"), "none");
        EXPECT_FALSE(s->HasKey("Missing"));
        // "Coin" is an int: neither a float nor a string reading converts it.
        EXPECT_EQ(s->GetFloat("Coin", -1.0f), -1.0f);
        EXPECT_EQ(s->GetString("Coin", "d"), "d");
        // A converting read would truncate 0.5 to 0, which the default -1 tells apart.
        EXPECT_EQ(s->GetInt("Volume", -1), -1);
        EXPECT_EQ(s->GetString("Volume", "d"), "d");
        EXPECT_EQ(s->GetInt("Name", -1), -1);
        EXPECT_EQ(s->GetFloat("Name", -1.0f), -1.0f);
        EXPECT_EQ(s->GetInt("coin", -1), -1) << "keys are case-sensitive";
        EXPECT_EQ(s->GetInt("Coin", -1), 250);
    };
    check(store_.get());
    check(&Restarted());
}

TEST_P(SettingsStoreTest, ALaterWriteOfAnotherTypeReplacesTheValue) {
    ASSERT_TRUE(store_->SetInt("Level", 3));
    ASSERT_TRUE(store_->SetString("Level", "three"));
    auto& s = Restarted();
    // Reading the default shows that the int 3 is gone and not kept beside the string: a key holds
    // one value of one type.
    EXPECT_EQ(s.GetInt("Level", -1), -1);
    EXPECT_EQ(s.GetString("Level"), "three");
    ASSERT_TRUE(s.SetInt("Level", 4));
    // This restart replaces the file store, so s is no longer valid and the next line goes through
    // store_.
    EXPECT_EQ(Restarted().GetInt("Level", -1), 4);
    EXPECT_EQ(store_->GetString("Level", "d"), "d");
}

TEST_P(SettingsStoreTest, DeleteKeyAndDeleteAllLastAcrossRestart) {
    ASSERT_TRUE(store_->SetInt("a", 1));
    ASSERT_TRUE(store_->SetInt("b", 2));
    ASSERT_TRUE(store_->SetString("c", "3"));
    EXPECT_TRUE(store_->HasKey("a"));
    ASSERT_TRUE(store_->DeleteKey("a"));
    // Deleting a key that was never set counts as success.
    ASSERT_TRUE(store_->DeleteKey("never-set"));

    auto& s = Restarted();
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", -1), -1);
    EXPECT_EQ(s.GetInt("b", -1), 2);
    ASSERT_TRUE(s.DeleteAll());
    // Checked once on the store that did the deleting and again below after a restart, so both its
    // own view and the stored data must be empty.
    EXPECT_FALSE(s.HasKey("b"));

    auto& after = Restarted();
    EXPECT_FALSE(after.HasKey("b"));
    EXPECT_FALSE(after.HasKey("c"));
    // The store must still accept writes after everything was deleted, including a key that was
    // deleted on its own earlier.
    ASSERT_TRUE(after.SetInt("a", 5));
    EXPECT_EQ(Restarted().GetInt("a"), 5);
}

// Keys reach SQLite only as bound parameters: none of these may change the
// statement, and each must stay a distinct key.
TEST_P(SettingsStoreTest, KeysWithQuotesSqlAndUnicodeAreJustKeys) {
    // The check below refers to the fourth entry by its index, so new keys belong after it. The
    // two entries starting with "nul" would become one key if a key were cut at its nul character.
    const std::string keys[] = {
        "O'Brien",
        "\"double\"",
        "x'); DROP TABLE settings; --",
        "'; DELETE FROM settings WHERE '1'='1",
        "%_*?",
        "a\\b",
        "ключ",
        "鍵🚚",
        "",
        " ",
        "tab\tand\nnewline",
        std::string("nul\0key", 7),
        std::string("nul", 3),
        "consent_status_AdvertisingIdentifier",
    };
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // Each key is stored as its own value, so a mix-up between two keys shows up as the wrong
        // text.
        ASSERT_TRUE(store_->SetString(keys[i], keys[i])) << store_->lastError();
        ASSERT_TRUE(store_->SetInt(keys[i] + "#", static_cast<int>(i)));
    }
    // This is the fourth key with "#" added. Only that int may disappear; the string under the key
    // without "#" must stay.
    ASSERT_TRUE(store_->DeleteKey("'; DELETE FROM settings WHERE '1'='1#"));

    auto& s = Restarted();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(s.GetString(keys[i], "<missing>"), keys[i]) << "key #" << i;
        if (i == 3)
            EXPECT_FALSE(s.HasKey(keys[i] + "#"));
        else
            EXPECT_EQ(s.GetInt(keys[i] + "#", -1), static_cast<int>(i)) << "key #" << i;
    }
}

TEST_P(SettingsStoreTest, WritesFromSeveralThreadsAllLand) {
    constexpr int kThreads = 4, kWrites = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kWrites; ++i) {
                EXPECT_TRUE(store_->SetInt("t" + std::to_string(t) + "." + std::to_string(i), i));
                // The value tells which thread wrote it: thread 2 at step 39 writes 2039. The
                // factor 1000 must stay above kWrites for the ranges not to overlap.
                EXPECT_TRUE(store_->SetInt("shared", t * 1000 + i));
                EXPECT_GE(store_->GetInt("t" + std::to_string(t) + "." + std::to_string(i), -1), 0);
            }
        });
    // All writers must have finished before the final value is read and before a restart destroys
    // the store they use.
    for (auto& th : threads) th.join();

    // Which thread writes last depends on scheduling, so the value is read here and compared after
    // the restart.
    const int lastShared = store_->GetInt("shared", -1);
    auto& s = Restarted();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(s.GetInt("t" + std::to_string(t) + "." + std::to_string(i), -1), i);
    EXPECT_EQ(s.GetInt("shared", -1), lastShared);
    // Each thread writes its steps in rising order, so the last write of all is some thread's
    // final one: 39, 1039, 2039 or 3039, each leaving 39.
    EXPECT_EQ(lastShared % 1000, kWrites - 1);
}

TEST(SettingsStoreFile, OpenCreatesMissingFoldersAndLogsNoError) {
    TempDir dir("tp-settings");
    // Set up before the store is opened, so that errors logged during opening are counted too.
    settings_test::LogCapture log;
    // The test doesn't create "a" or "b" itself, so opening the store has to.
    const auto file = dir / "a" / "b" / "settings.sqlite";
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->SetInt("Level", 1));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(store->lastError(), "");
}

}  // namespace
