// The filtered logger against spdlog: filtered-out calls and delivered messages.
#include "bench/support/BenchHost.h"
#include "engine/core/Log.h"
#include "framework/logging/Log.h"
#include "framework/logging/OutputRegistry.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using Talvex::FilteredLogger::Severity;

class NullOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t, Severity, const engine::Object*) override {
        benchmark::DoNotOptimize(message.data());
    }
};

// One line per message, like ConsoleOutput, into a file.
class FileOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    explicit FileOutput(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~FileOutput() override {
        if (file_) std::fclose(file_);
    }
    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t, Severity, const engine::Object*) override {
        flockfile(file_);
        fwrite_unlocked(message.data(), 1, message.size(), file_);
        fputc_unlocked('\n', file_);
        funlockfile(file_);
    }

private:
    std::FILE* file_;
};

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

// Routes the process logger to a single output taking warnings and errors only.
void RouteLoggerTo(const std::string& outputType) {
    auto& logger = Talvex::Log::Instance();
    for (auto list = logger.OutputConfigurations(); !list.empty(); list = logger.OutputConfigurations())
        logger.RemoveConfig(list.front().config);
    logger.AddConfig(
        std::make_shared<BenchConfig>(outputType, Talvex::FilteredLogger::EvaluateSeverityFilter(false, true, true)));
}

std::shared_ptr<spdlog::logger> SpdNull(spdlog::level::level_enum level) {
    auto logger = std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_st>());
    logger->set_level(level);
    return logger;
}

void Talvex_FilteredOut_Plain(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    for (auto _ : state) Talvex::Log::Info("player entered the parking bay");
}

void Spdlog_LevelOff_Plain(benchmark::State& state) {
    auto logger = SpdNull(spdlog::level::off);
    for (auto _ : state) logger->info("player entered the parking bay");
}

void Talvex_FilteredOut_Format(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        Talvex::Log::InfoFormat("[CP] advert {0} shown at {1}", i, placement);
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

void Talvex_Delivered_NullSink(benchmark::State& state) {
    RouteLoggerTo("Bench.Null");
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        Talvex::Log::WarningFormat("[CP] advert {0} shown at {1}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
}

void Spdlog_Delivered_NullSink(benchmark::State& state) {
    auto logger = SpdNull(spdlog::level::trace);
    int i = 0;
    const std::string placement = "interstitial";
    for (auto _ : state) {
        logger->warn("[CP] advert {} shown at {}", i, placement);
        benchmark::DoNotOptimize(++i);
    }
}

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
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
        spdlog::logger logger("file", sink);
        logger.set_pattern("%v");
        logger.set_level(spdlog::level::trace);
        int i = 0;
        const std::string placement = "interstitial";
        for (auto _ : state) {
            logger.warn("[CP] advert {} shown at {}", i, placement);
            benchmark::DoNotOptimize(++i);
        }
        logger.flush();
    }
    std::filesystem::remove(path);
}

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
    Talvex::FilteredLogger::OutputRegistry::Register("Bench.Null", [] { return std::make_shared<NullOutput>(); });
    auto fileOutput = std::make_shared<FileOutput>(ourFile);
    Talvex::FilteredLogger::OutputRegistry::Register("Bench.File", [fileOutput] { return fileOutput; });

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    fileOutput.reset();
    Talvex::FilteredLogger::OutputRegistry::Unregister("Bench.File");
    RouteLoggerTo("Bench.Null");
    std::filesystem::remove(ourFile);

    const auto& ns = collector.nanoseconds;
    auto line = [&](const char* name, const std::string& key) {
        if (const auto it = ns.find(key); it != ns.end()) std::printf("%s: %.2f ns\n", name, it->second);
    };
    auto ratio = [&](const char* name, const std::string& ours, const std::string& anchor) {
        const auto a = ns.find(ours), b = ns.find(anchor);
        if (a != ns.end() && b != ns.end() && b->second > 0) std::printf("%s: %.2f x\n", name, a->second / b->second);
    };
    line("logging.filtered_out_plain", "Talvex_FilteredOut_Plain");
    line("logging.filtered_out_format", "Talvex_FilteredOut_Format");
    line("logging.delivered_null", "Talvex_Delivered_NullSink");
    line("logging.delivered_file", "Talvex_Delivered_FileSink");
    ratio("logging.filtered_out_plain_vs_spdlog", "Talvex_FilteredOut_Plain", "Spdlog_LevelOff_Plain");
    ratio("logging.filtered_out_format_vs_spdlog", "Talvex_FilteredOut_Format", "Spdlog_LevelOff_Format");
    ratio("logging.delivered_null_vs_spdlog", "Talvex_Delivered_NullSink", "Spdlog_Delivered_NullSink");
    ratio("logging.delivered_file_vs_spdlog", "Talvex_Delivered_FileSink", "Spdlog_Delivered_FileSink");
    return 0;
}
