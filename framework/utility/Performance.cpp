/*
 * Measures named sections: StartExecution stores a start tick under the key; EndExecution
 * subtracts it from the current tick, removes the key and logs the seconds. The map and the
 * replaceable clock are function-local statics with no lock, which is why calls must stay on one
 * thread.
 */
#include "framework/utility/Performance.h"

#include "framework/logging/Log.h"

#include <chrono>

namespace Talvex {
namespace {

std::map<std::string, std::int64_t, std::less<>>& Executions() {
    static std::map<std::string, std::int64_t, std::less<>> executions;
    return executions;
}

Performance::Clock& CurrentClock() {
    static Performance::Clock clock;
    return clock;
}

// One tick is 100 ns: 25,000,000 ticks give 2.5 s, or about 150 frames at 60 FPS.
constexpr double kTicksPerSecond = 10'000'000.0;

}  // namespace

std::int64_t Performance::NowTicks() {
    if (const auto& clock = CurrentClock()) return clock();
    using namespace std::chrono;
    return duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch())
        .count();
}

void Performance::SetClock(Clock clock) { CurrentClock() = std::move(clock); }

const std::map<std::string, std::int64_t, std::less<>>& Performance::RegisteredExecutions() { return Executions(); }

void Performance::StartExecution(std::string_view key) {
    auto& executions = Executions();
    // A second start keeps the first start time, so it does not reset a running measurement.
    if (executions.find(key) != executions.end()) {
        Log::InfoFormat("The key {0} already is measured. ignoring", key);
        return;
    }
    executions.emplace(std::string(key), NowTicks());
}

void Performance::EndExecution(std::string_view key) {
    auto& executions = Executions();
    const auto it = executions.find(key);
    if (it == executions.end()) {
        Log::InfoFormat("The key {0} already not being currently measured. ignoring", key);
        return;
    }
    const double seconds = static_cast<double>(NowTicks() - it->second) / kTicksPerSecond;
    // Erased only after the start time is read, since erasing invalidates the iterator.
    executions.erase(it);
    Log::InfoFormat("Execution of {0} ended. Measured time: {1}. Approx: {2} 60FPS frames", key, seconds,
                    seconds / (1.0 / 60.0));
}

}  // namespace Talvex
