#pragma once
// A stopwatch for named code sections, reported through the log. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Talvex {

class Performance {
public:
    // Ticks: 100-nanosecond units of wall-clock time.
    using Clock = std::function<std::int64_t()>;

    static void StartExecution(std::string_view key);
    static void EndExecution(std::string_view key);

    // Sections being measured, with their start time in ticks.
    static const std::map<std::string, std::int64_t, std::less<>>& RegisteredExecutions();
    // Replaces the wall clock (tests use a virtual one); an empty clock restores the wall clock.
    static void SetClock(Clock clock);
    static std::int64_t NowTicks();
};

}  // namespace Talvex
