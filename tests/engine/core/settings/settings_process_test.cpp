// The store as the game uses it across launches: values written by one
// process are read by the next, whatever moment the writer was killed at.
#include "engine/core/SettingsStore.h"
#include "tests/engine/core/settings/ChildProcess.h"
#include "tests/engine/core/settings/WriterRounds.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using settings_test::ChildProcess;
using settings_test::RunToEnd;
using testing_support::TempDir;

std::string Writer() { return testing_support::BuiltProgram("settings_writer").string(); }

bool AnythingMovedAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

TEST(SettingsAcrossProcesses, ValuesWrittenByOneProcessAreReadByTheNext) {
    TempDir dir("tp-settings");
    const std::string file = (dir / "settings.sqlite").string();
    const auto written = RunToEnd({Writer(), "set", file, "int", "Level", "7", "float", "Volume", "0.25", "string",
                                   "Name", "Zoë's \"truck\"; --", "int", "consent_status_Analytics", "1"});
    ASSERT_EQ(written.exitCode, 0);
    ASSERT_EQ(written.lines.size(), 4u);

    struct Case {
        const char* type;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"int", "Level", "7"},
        {"float", "Volume", "0.25"},
        {"string", "Name", "Zoë's \"truck\"; --"},
        {"int", "consent_status_Analytics", "1"},
        {"int", "Missing", "missing"},
    };
    for (const auto& c : cases) {
        const auto read = RunToEnd({Writer(), "get", file, c.type, c.key});
        ASSERT_EQ(read.exitCode, 0) << c.key;
        ASSERT_EQ(read.lines.size(), 1u) << c.key;
        EXPECT_EQ(read.lines[0], c.expected) << c.key;
    }
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(store->GetFloat("Volume"), 0.25f);
}

struct Acks {
    int last = -1;
    std::map<int, int> lastPerSlot;  // slot -> last acknowledged round that wrote it
};

void Collect(const std::vector<std::string>& lines, Acks& acks) {
    for (const auto& line : lines) {
        if (!line.starts_with("ack ")) continue;
        const int round = std::stoi(line.substr(4));
        EXPECT_EQ(round, acks.last + 1) << "rounds are acknowledged in order";
        acks.last = round;
        acks.lastPerSlot[round % settings_test::kSlots] = round;
    }
}

// Every write the writer acknowledged is on disk after a SIGKILL at a random
// moment (during open, between writes, inside a commit, during a checkpoint),
// and the file always opens without being taken for corrupt.
TEST(SettingsAcrossProcesses, AcknowledgedWritesSurviveSigkillAtAnyMoment) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    // A failure names its seed; TP_SETTINGS_KILL_SEED=<seed> replays the same kill delays.
    const char* given = std::getenv("TP_SETTINGS_KILL_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with TP_SETTINGS_KILL_SEED=" + std::to_string(seed) + ")");
    std::mt19937 rng(seed);

    Acks acks;
    int rounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (; rounds < 25 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        ChildProcess child({Writer(), "count", file.string()});
        std::vector<std::string> lines;
        if (rounds % 3 == 0) {
            // Early: while the writer opens, recovers the WAL and loads.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 5000));
        } else {
            while (lines.empty() && child.ReadLines(lines, std::chrono::milliseconds(2000))) {
            }
            ASSERT_FALSE(lines.empty()) << "the writer acknowledged nothing";
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 150000);
            while (std::chrono::steady_clock::now() < until && child.ReadLines(lines, std::chrono::milliseconds(1))) {
            }
        }
        child.Kill();
        ASSERT_TRUE(child.ReadToEnd(lines, std::chrono::seconds(10)));
        EXPECT_EQ(child.Wait(), 128 + SIGKILL) << "the writer ran until it was killed";
        Collect(lines, acks);

        auto store = SettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_FALSE(AnythingMovedAside(dir.path()));
        const int counter = store->GetInt(settings_test::kCounterKey, -1);
        // At most the one round in flight at the kill landed beyond the last acknowledgement.
        ASSERT_GE(counter, acks.last);
        ASSERT_LE(counter, acks.last + 1);
        if (counter > acks.last) {
            acks.last = counter;  // the next writer continues after it
            acks.lastPerSlot[counter % settings_test::kSlots] = counter;
        }
        for (const auto& [slot, round] : acks.lastPerSlot) {
            // The slot holds the last acknowledged round for it, or the one in flight.
            const int stored = store->GetInt("slot." + std::to_string(slot), -1);
            EXPECT_TRUE(stored == round || stored == acks.last + 1) << "slot " << slot << " holds " << stored;
            const std::string blob = store->GetString("blob." + std::to_string(slot));
            EXPECT_TRUE(blob == settings_test::Payload(round, settings_test::kBlobSize) ||
                        blob == settings_test::Payload(acks.last + 1, settings_test::kBlobSize))
                << "blob " << slot;
        }
    }
    EXPECT_GE(rounds, 3);
    EXPECT_GT(acks.last, 0) << "the writer got some rounds done";
    RecordProperty("rounds", rounds);
    RecordProperty("acknowledged", acks.last + 1);
}

// A write that cannot reach the disk fails loudly, and neither the running
// process nor the next launch sees it as saved.
TEST(SettingsAcrossProcesses, WriteOnAFullDiskFailsWithAnErrorAndLosesNothingSaved) {
    TempDir dir("tp-settings");
    const auto file = dir / "settings.sqlite";
    const auto result = RunToEnd({Writer(), "fill", file.string(), std::to_string(256 * 1024)});
    ASSERT_EQ(result.exitCode, 0) << "the size limit was hit";

    int acked = -1, failed = -1;
    bool errorLogged = false;
    std::string readback, error;
    for (const auto& line : result.lines) {
        if (line.starts_with("ack ")) acked = std::stoi(line.substr(4));
        if (line.starts_with("failed ")) failed = std::stoi(line.substr(7));
        if (line.starts_with("readback ")) readback = line.substr(9);
        if (line.starts_with("error ")) error = line.substr(6);
        if (line.starts_with("log ") && line.find("fill.") != std::string::npos) errorLogged = true;
    }
    ASSERT_GT(acked, 5);
    ASSERT_EQ(failed, acked + 1);
    EXPECT_EQ(readback, "missing") << "a failed write is not visible in memory";
    EXPECT_NE(error.find("fill." + std::to_string(failed)), std::string::npos) << error;
    EXPECT_TRUE(errorLogged);

    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(AnythingMovedAside(dir.path()));
    for (int i = 0; i <= acked; ++i)
        ASSERT_EQ(store->GetString("fill." + std::to_string(i)), settings_test::Payload(i, 4000)) << i;
    EXPECT_FALSE(store->HasKey("fill." + std::to_string(failed)));
    EXPECT_TRUE(store->SetInt("after", 1)) << "with space again, writing works";
}

}  // namespace
