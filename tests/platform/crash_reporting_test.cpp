// The crash-reporting SDK recorder: each call in the event log with the collection switch as it
// stands, and the user id never recorded.
#include "platform/CrashReportingSdk.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"

namespace {

using platform::CrashReportingSdk;
using platform::EventLog;

// The event log and the collection switch are shared by the whole process. Resetting before each
// test gives it an empty log and the switch on, which the exact event counts below depend on;
// resetting afterwards keeps a switch turned off here from reaching other tests.
class CrashReportingTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ProcessState::ResetAll(); }
    void TearDown() override { engine::ProcessState::ResetAll(); }
};

TEST_F(CrashReportingTest, RecordsEveryCallWithTheCollectionSwitch) {
    // The string_view is spelled out because a bare literal is a pointer, and a pointer converts
    // to bool more readily than to a string_view when overloads for both exist.
    CrashReportingSdk::SetCustomKey("build", std::string_view("nightly"));
    CrashReportingSdk::SetCustomKey("level", 4);
    // 0.5 is exact in binary, so the float equals the double in the expected JSON. A value such as
    // 0.1f would not.
    CrashReportingSdk::SetCustomKey("volume", 0.5f);
    CrashReportingSdk::SetCustomKey("muted", true);
    CrashReportingSdk::Log("level loaded");
    CrashReportingSdk::SetCrashlyticsCollectionEnabled(false);
    CrashReportingSdk::RecordException("std::runtime_error", "disk full");

    const auto events = EventLog::EventsOf(CrashReportingSdk::kStandIn);
    // Four keys, one log line, one switch change and one exception make seven. The count is
    // asserted, not just expected, because the loop below uses the event index on a table of
    // exactly seven rows.
    ASSERT_EQ(events.size(), 7u);
    // The rows stand in call order. The sixth already shows the switch as false, since the change
    // is logged with the new value, and the exception after it is still recorded although
    // collection is off.
    const nlohmann::json expected[] = {
        {{"key", "build"}, {"type", "string"}, {"value", "nightly"}, {"collectionEnabled", true}},
        {{"key", "level"}, {"type", "int"}, {"value", 4}, {"collectionEnabled", true}},
        {{"key", "volume"}, {"type", "float"}, {"value", 0.5}, {"collectionEnabled", true}},
        {{"key", "muted"}, {"type", "bool"}, {"value", true}, {"collectionEnabled", true}},
        {{"message", "level loaded"}, {"collectionEnabled", true}},
        {{"collectionEnabled", false}},
        {{"type", "std::runtime_error"}, {"message", "disk full"}, {"collectionEnabled", false}},
    };
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].details, expected[i]) << i;
    EXPECT_FALSE(CrashReportingSdk::CollectionEnabled());

    engine::ProcessState::ResetAll();
    EXPECT_TRUE(CrashReportingSdk::CollectionEnabled()) << "a new run starts with collection on";
}

TEST_F(CrashReportingTest, TheUserIdIsNeverRecorded) {
    CrashReportingSdk::SetUserId("user-7f3a");
    const auto events = EventLog::EventsOf(CrashReportingSdk::kStandIn, "SetUserId");
    ASSERT_EQ(events.size(), 1u);
    // The log tells that an id was set but not which. The search below uses just the tail of the
    // id, so a shortened or prefixed form of it would be caught too.
    EXPECT_EQ(events[0].details["set"], true);
    EXPECT_EQ(events[0].ToJsonLine().find("7f3a"), std::string::npos);
}

}  // namespace
