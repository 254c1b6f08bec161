/*
 * Checks named time measurements: a start stores the clock's value under a key, and the end
 * removes the key and logs the time passed. The clock is replaced so that the result is exact.
 */
#include "framework/utility/Performance.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using namespace logging_test;
using Talvex::Performance;

namespace {

TEST(Performance, MeasuresSectionsOnTheGivenClock) {
    LogCapture capture;
    std::int64_t now = 1'000;
    Performance::SetClock([&now] { return now; });

    Performance::StartExecution("load");
    now += 5;
    Performance::StartExecution("load");  // keeps the first start time
    EXPECT_EQ(Performance::RegisteredExecutions().at("load"), 1'000);
    // A tick is 100 ns, so 5,000,000 ticks are 0.5 seconds, or 30 frames at 60 per second.
    now = 1'000 + 5'000'000;  // half a second later
    Performance::EndExecution("load");
    Performance::EndExecution("load");
    EXPECT_TRUE(Performance::RegisteredExecutions().empty());

    EXPECT_EQ(capture.output().Messages(), (std::vector<std::string>{
                                               "The key load already is measured. ignoring",
                                               "Execution of load ended. Measured time: 0.5. Approx: 30 60FPS frames",
                                               "The key load already not being currently measured. ignoring",
                                           }));
    // The clock refers to the local variable now, so it must be cleared before the test returns.
    Performance::SetClock({});
    EXPECT_GT(Performance::NowTicks(), 16'000'000'000'000'000);  // after 2021 in 100 ns ticks since 1970
}

}  // namespace
