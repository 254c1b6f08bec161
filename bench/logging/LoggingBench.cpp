// The filtered logger against spdlog: filtered-out calls and delivered messages.
#include "bench/support/BenchHost.h"
#include "engine/core/Log.h"
#include "framework/logging/Log.h"
#include "framework/logging/OutputRegistry.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Talvex::FilteredLogger::Severity;

// Swallows whatever the logger delivers, so the delivered-message runs time the path up to the
// output and no I/O.
class NullOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t, Severity, const engine::Object*) override {
        // Marks the text pointer as used, so the compiler cannot drop the work that produced the
        // message.
        benchmark::DoNotOptimize(message.data());
    }
};

// One line per message, like ConsoleOutput, into a file.
class FileOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    // Mode "wb" empties a file left by an earlier run.
    explicit FileOutput(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {}
    // Runs when the last shared owner lets go; main and the registered factory each hold one
    // reference.
    ~FileOutput() override {
        if (file_) std::fclose(file_);
    }
    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t, Severity, const engine::Object*) override {
        // One lock covers the text and its newline, so lines from several threads cannot mix. The
        // unlocked calls below depend on it and spare stdio's own lock on each call.
        flockfile(file_);
        fwrite_unlocked(message.data(), 1, message.size(), file_);
        fputc_unlocked('\n', file_);
        funlockfile(file_);
    }

private:
    std::FILE* file_;
};

// Ties an output's registered name to a severity filter. The name must equal the string passed to
// OutputRegistry::Register in main.
class BenchConfig final : public Talvex::FilteredLogger::ILoggerOutputConfig {
public:
    BenchConfig(std::string output, int typeFilter) : output_(std::move(output)), typeFilter_(typeFilter) {}
    const std::vector<Talvex::FilteredLogger::CategoryConfig>* Categories() const override { return nullptr; }
    int TypeFilter() const override { return typeFilter_; }
    std::string OutputProviderType() const override { return output_; }
    bool DisableBuiltInOutput() const override { return true; }
    std::string ClassFullName() const override { return "Bench.BenchConfig"; }

private:
    std::string output_;
    int typeFilter_;
};

std::filesystem::path TempFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

// Ours and the anchor timed in alternating batches (A B, then B A, ...), so both see the same
// machine; the ratio is the median of the pairs' ratios, the times the medians of each side.
struct Paired {
    // The ratio is not oursNs / anchorNs. For pairs (10, 5), (12, 4) and (20, 10) the medians are
    // 12 and 5, a quotient of 2.4, while the pair ratios 2, 3 and 2 give 2.
    double oursNs = 0, anchorNs = 0, ratio = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper middle
// value: {1, 2, 3, 4} gives 3. Empty input gives 0.
double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each callable receives the call count and loops itself, so the two clock reads and the call into
// it are spread over the whole batch.
template <class Ours, class Anchor>
Paired Interleaved(int pairs, int calls, Ours&& ours, Anchor&& anchor) {
    using Clock = std::chrono::steady_clock;
    auto time = [calls](auto& f) {
        const auto t0 = Clock::now();
        f(calls);
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / calls;
    };
    time(ours), time(anchor);  // warm both
    std::vector<double> o, a, r;
    for (int i = 0; i < pairs; ++i) {
        double x, y;
        // Even rounds run ours first and odd rounds the anchor, so neither side always gets the
        // later slot. With 21 pairs ours leads 11 times and the anchor 10.
        if (i % 2 == 0) {
            x = time(ours);
            y = time(anchor);
        } else {
            y = time(anchor);
            x = time(ours);
        }
        o.push_back(x);
        a.push_back(y);
        // Above 1 means ours was slower. An anchor time of zero is recorded as 0 instead of
        // dividing by it.
        r.push_back(y > 0 ? x / y : 0);
    }
    return {MedianOf(o), MedianOf(a), MedianOf(r)};
}

void PrintPaired(const char* name, const Paired& p) {
    std::printf("%s: %.2f ns | spdlog %.2f ns | %.2f x\n", name, p.oursNs, p.anchorNs, p.ratio);
}

// Routes the process logger to a single output taking warnings and errors only.
void RouteLoggerTo(const std::string& outputType) {
    auto& logger = Talvex::Log::Instance();
    // Fetches the list anew after each removal, because removing a config changes the set. The
    // loop ends only once no configuration is left.
    for (auto list = logger.OutputConfigurations(); !list.empty(); list = logger.OutputConfigurations())
        logger.RemoveConfig(list.front().config);
    // With this filter an Info call is the filtered-out case and a Warning call the delivered one;
    // the benchmarks below rely on that split.
    logger.AddConfig(
        std::make_shared<BenchConfig>(outputType, Talvex::FilteredLogger::EvaluateSeverityFilter(false, true, true)));
}

// Level off rejects every call, trace lets them all through. The logger is built directly and not
// entered in spdlog's registry, so the name "null" can be used again for each one. The _st sink
// takes no mutex, which suits these single-threaded loops.
std::shared_ptr<spdlog::logger> SpdNull(spdlog::level::level_enum level) {
    auto logger = std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_st>());
    logger->set_level(level);
    return logger;
}

// Routing happens before the loop and stays out of the timing; only the rejected Info call is
// measured.
void Talvex_FilteredOut_Plain(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    for (auto _ : state) Talvex::Log::Info("player entered the parking bay");
}

void Spdlog_LevelOff_Plain(benchmark::State& state) {
    auto logger = SpdNull(spdlog::level::off);
    for (auto _ : state) logger->info("player entered the parking bay");
}

// Measures a rejected call that carries arguments, to show what passing them costs when nothing is
// written.
void Talvex_FilteredOut_Format(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    int i = 0;
    // Built outside the loop, so constructing the string is not part of the figure.
    const std::string placement = "interstitial";
    for (auto _ : state) {
        Talvex::Log::InfoFormat("[CP] advert {0} shown at {1}", i, placement);
        // Changes the argument on each pass and keeps it observable, so the call cannot be reduced
        // to one with constant input.
        benchmark::DoNotOptimize(++i);
    }
}

void Spdlog_LevelOff_Format(benchmark::State& state) {
    auto logger = SpdNull(spdlog::level::off);
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        logger->info("[CP] advert {} shown at {}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
}

// A warning passes the filter, so formatting and dispatch to NullOutput are both timed.
void Talvex_Delivered_NullSink(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        Talvex::Log::WarningFormat("[CP] advert {0} shown at {1}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
}

// Trace level lets the warning through, so spdlog formats the text and hands it to a sink that
// discards it.
void Spdlog_Delivered_NullSink(benchmark::State& state) {
    auto logger = SpdNull(spdlog::level::trace);
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        logger->warn("[CP] advert {} shown at {}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
}

// "Bench.File" is resolved by name, so main has to register it before the benchmarks run. The loop
// never flushes; lines go through stdio's buffer.
void Talvex_Delivered_FileSink(benchmark::State& state) {
    RouteLoggerTo("Bench.File");
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        Talvex::Log::WarningFormat("[CP] advert {0} shown at {1}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
    RouteLoggerTo("Bench.Null");  // closes nothing; the file output lives in the registry's factory
}

void Spdlog_Delivered_FileSink(benchmark::State& state) {
    const auto path = TempFile("tp-bench-spdlog.log");
    {
        // The flag true truncates an existing file. The _mt sink locks for each message, as
        // FileOutput does.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
        spdlog::logger logger("file", sink);
        // Writes the bare message without time or level, so both sides put the same lines in their
        // files.
        logger.set_pattern("%v");
        logger.set_level(spdlog::level::trace);
        int i = 0;
        const std::string placement = "interstitial";
        for (auto _ : state) {
            logger.warn("[CP] advert {} shown at {}", i, placement);
            benchmark::DoNotOptimize(++i);
        }
        // Comes after the loop, so the final flush is not timed.
        logger.flush();
    }
    // The block above has ended by now, so the sink has closed the file before it is deleted.
    std::filesystem::remove(path);
}

// Each logger benchmark sets its own route, so a command-line filter can run one alone or skip
// others.
BENCHMARK(Talvex_FilteredOut_Plain);
BENCHMARK(Spdlog_LevelOff_Plain);
BENCHMARK(Talvex_FilteredOut_Format);
BENCHMARK(Spdlog_LevelOff_Format);
BENCHMARK(Talvex_Delivered_NullSink);
BENCHMARK(Spdlog_Delivered_NullSink);
BENCHMARK(Talvex_Delivered_FileSink);
BENCHMARK(Spdlog_Delivered_FileSink);

class Collector final : public benchmark::ConsoleReporter {
public:
    // Stores each successful run under its name, a later run of the same name replacing the
    // earlier, then forwards to the base class so the usual console table still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::BenchHost host("logging");
    engine::Log::SetConsoleEnabled(false);
    const auto ourFile = TempFile("tp-bench-talvex.log");
    // Both names are registered before anything runs, since RouteLoggerTo refers to outputs only
    // by these strings. This factory makes a new object on each call.
    Talvex::FilteredLogger::OutputRegistry::Register("Bench.Null", [] { return std::make_shared<NullOutput>(); });
    // One instance is shared by all calls of the factory, so returning to "Bench.File" continues
    // the same open file instead of truncating it again.
    auto fileOutput = std::make_shared<FileOutput>(ourFile);
    Talvex::FilteredLogger::OutputRegistry::Register("Bench.File", [fileOutput] { return fileOutput; });

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The headline figures: both sides interleaved in one loop of repetitions.
    const std::string placement = "interstitial";
    // An odd count gives a true middle value: index 10 of 21 sorted entries.
    constexpr int kPairs = 21;
    // This route holds for the next three comparisons: Info is rejected in the first two, Warning
    // is delivered in the third.
    RouteLoggerTo("Bench.Null");
    auto spdOff = SpdNull(spdlog::level::off);
    auto spdNull = SpdNull(spdlog::level::trace);
    const Paired plain = Interleaved(
        kPairs, 200000,
        [](int n) {
            for (int i = 0; i < n; ++i) Talvex::Log::Info("player entered the parking bay");
        },
        [&](int n) {
            for (int i = 0; i < n; ++i) spdOff->info("player entered the parking bay");
        });
    const Paired format = Interleaved(
        kPairs, 200000,
        [&](int n) {
            for (int i = 0; i < n; ++i) Talvex::Log::InfoFormat("[CP] advert {0} shown at {1}", i, placement);
        },
        [&](int n) {
            for (int i = 0; i < n; ++i) spdOff->info("[CP] advert {} shown at {}", i, placement);
        });
    // Delivered messages cost more than rejected ones, so batches are smaller: 21 pairs and the
    // warm-up make 22 x 50000 = 1.1 million calls a side.
    const Paired nullSink = Interleaved(
        kPairs, 50000,
        [&](int n) {
            for (int i = 0; i < n; ++i) Talvex::Log::WarningFormat("[CP] advert {0} shown at {1}", i, placement);
        },
        [&](int n) {
            for (int i = 0; i < n; ++i) spdNull->warn("[CP] advert {} shown at {}", i, placement);
        });
    // Declared outside the block so the result outlives the spdlog file logger.
    Paired fileSink;
    {
        const auto spdPath = TempFile("tp-bench-spdlog-paired.log");
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(spdPath.string(), true);
        spdlog::logger spdFile("file", sink);
        spdFile.set_pattern("%v");
        spdFile.set_level(spdlog::level::trace);
        RouteLoggerTo("Bench.File");
        fileSink = Interleaved(
            kPairs, 50000,
            [&](int n) {
                for (int i = 0; i < n; ++i) Talvex::Log::WarningFormat("[CP] advert {0} shown at {1}", i, placement);
            },
            [&](int n) {
                for (int i = 0; i < n; ++i) spdFile.warn("[CP] advert {} shown at {}", i, placement);
            });
        // Takes the logger off the file output before main and the registry give up their
        // references to it.
        RouteLoggerTo("Bench.Null");
        spdFile.flush();
        std::filesystem::remove(spdPath);
    }
    // Drops main's reference; Unregister then drops the factory's, so the file can close before
    // its path is removed.
    fileOutput.reset();
    Talvex::FilteredLogger::OutputRegistry::Unregister("Bench.File");
    RouteLoggerTo("Bench.Null");
    std::filesystem::remove(ourFile);

    // Each line: ours, spdlog's from the same interleaved loop, and the median of the pairs' ratios.
    PrintPaired("logging.filtered_out_plain", plain);
    PrintPaired("logging.filtered_out_format", format);
    PrintPaired("logging.delivered_null", nullSink);
    PrintPaired("logging.delivered_file", fileSink);
    return 0;
}
