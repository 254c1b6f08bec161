/*
 * Runs the registered benchmarks under a host; the reporter prints each group of results in the
 * table at once, but stores the figure lines until Finalize so they follow the whole table
 * unbroken.
 */
#include <benchmark/benchmark.h>

#include "bench/support/BenchHost.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints the usual table, and after it one "name: value unit" line per run, so
// scripts and notes can pick the figures up.
class LineReporter : public benchmark::ConsoleReporter {
public:
    LineReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // The time is in the run's own unit with six decimals, such as "BM_X: 12.500000 us".
            lines_.push_back(r.benchmark_name() + ": " + std::to_string(r.GetAdjustedRealTime()) + " " +
                             benchmark::GetTimeUnitString(r.time_unit));
            for (const auto& [name, counter] : r.counters)
                lines_.push_back(r.benchmark_name() + "." + name + ": " + std::to_string(counter.value));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& l : lines_) std::printf("%s\n", l.c_str());
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::BenchHost host("main");
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program with 1 before anything is measured; the host's destructor
    // still runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
