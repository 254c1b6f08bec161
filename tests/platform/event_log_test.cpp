/*
 * Follows recorded events to their two destinations, a bounded list in memory and a file with one
 * JSON object per line. Recording starts in memory, and WriteTo adds the file for the events that
 * come after it. ProcessState::ResetAll empties the list and forgets the file, so the test calls
 * it at both ends.
 */
#include "platform/EventLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/core/ProcessState.h"
#include "tests/support/TempDir.h"

namespace {

TEST(EventLog, KeepsTheNewestInMemoryAndAppendsJsonLinesToItsFile) {
    engine::ProcessState::ResetAll();
    testing_support::TempDir dir{"tp-event-log"};
    const auto file = dir / platform::EventLog::kFileName;
    platform::EventLog::Record("before", "file");  // memory only
    platform::EventLog::WriteTo(file);
    platform::EventLog::Record("popup", "show", {{"pauseGame", true}});
    platform::EventLog::Record("popup", "accepted");

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    // Two lines and not three: the event recorded before WriteTo is not written afterwards. The
    // file is read while the log still has it as its target, so records must not wait in a buffer.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"standIn", "popup"}, {"call", "show"}, {"details", {{"pauseGame", true}}}}));
    EXPECT_EQ(lines[1]["call"], "accepted");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "owner-only, like the data folder";

    // With five records more than the window holds, everything recorded earlier is pushed out,
    // including both "popup" events.
    for (std::size_t i = 0; i < platform::EventLog::kMemoryWindow + 5; ++i) platform::EventLog::Record("x", "y");
    EXPECT_EQ(platform::EventLog::Events().size(), platform::EventLog::kMemoryWindow);
    EXPECT_EQ(platform::EventLog::EventsOf("popup").size(), 0u) << "the oldest went first";

    engine::ProcessState::ResetAll();
    EXPECT_TRUE(platform::EventLog::Events().empty());
    EXPECT_TRUE(platform::EventLog::File().empty());
}

}  // namespace
