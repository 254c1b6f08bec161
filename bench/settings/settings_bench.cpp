// Settings store costs beside bare SQLite doing the same work.
#include "bench/support/BenchHost.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const bench_support::BenchHost* g_host = nullptr;

// The run's own data folder (the host removes it at the end).
fs::path BenchDir() { return g_host->dataDir(); }

std::string Key(int i) { return "key." + std::to_string(i); }

void Check(int rc, sqlite3* db, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

// The plain way to keep key-values in SQLite, with the store's journal settings and its schema (a
// WITHOUT ROWID table keyed by the text key: one b-tree, one page per commit), so the two differ only
// by what the store adds around SQLite.
struct BareDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;

    explicit BareDb(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                     " WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, 0, ?2)", -1,
                           SQLITE_PREPARE_PERSISTENT, &put, nullptr);
        sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get, nullptr);
    }
    ~BareDb() {
        sqlite3_finalize(put);
        sqlite3_finalize(get);
        sqlite3_close(db);
    }
    int Put(std::string_view key, int value) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(put, 2, value);
        const int rc = sqlite3_step(put);
        sqlite3_reset(put);
        return rc;
    }
    int Get(std::string_view key) {
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int v = sqlite3_step(get) == SQLITE_ROW ? sqlite3_column_int(get, 0) : -1;
        sqlite3_reset(get);
        return v;
    }
};

// Commits after which both WAL files have wrapped once (see MeasurePairedWrites).
constexpr int kWalWarmUp = 1200;

void BM_SettingsWrite(benchmark::State& state) {
    auto store = engine::SettingsStore::Open(BenchDir() / "write.sqlite");
    if (!store) return state.SkipWithError("cannot open the store");
    int value = 0;
    for (int i = 0; i < kWalWarmUp; ++i) store->SetInt("Coin", ++value);
    for (auto _ : state)
        if (!store->SetInt("Coin", ++value)) state.SkipWithError("write failed");
}

void BM_SqliteBareWrite(benchmark::State& state) {
    BareDb bare(BenchDir() / "bare-write.sqlite");
    int value = 0;
    for (int i = 0; i < kWalWarmUp; ++i) bare.Put("Coin", ++value);
    for (auto _ : state) Check(bare.Put("Coin", ++value), bare.db, state);
}

void BM_SettingsWriteUnchanged(benchmark::State& state) {
    auto store = engine::SettingsStore::Open(BenchDir() / "unchanged.sqlite");
    if (!store) return state.SkipWithError("cannot open the store");
    store->SetInt("Coin", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("Coin", 5));
}

constexpr int kReadKeys = 1000;

void BM_SettingsRead(benchmark::State& state) {
    auto store = engine::SettingsStore::Open(BenchDir() / "read.sqlite");
    if (!store) return state.SkipWithError("cannot open the store");
    for (int i = 0; i < kReadKeys; ++i)
        if (!store->HasKey(Key(i))) store->SetInt(Key(i), i);
    std::vector<std::string> keys;
    for (int i = 0; i < kReadKeys; ++i) keys.push_back(Key((i * 7919) % kReadKeys));
    std::size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(keys[n++ % keys.size()], -1));
}

void BM_SqliteBareRead(benchmark::State& state) {
    BareDb bare(BenchDir() / "bare-read.sqlite");
    sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kReadKeys; ++i) bare.Put(Key(i), i);
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    std::vector<std::string> keys;
    for (int i = 0; i < kReadKeys; ++i) keys.push_back(Key((i * 7919) % kReadKeys));
    std::size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bare.Get(keys[n++ % keys.size()]));
}

// Start-up cost: open, check every page, load 1000 keys.
void BM_SettingsOpen(benchmark::State& state) {
    const auto file = BenchDir() / "open.sqlite";
    {
        auto store = engine::SettingsStore::Open(file);
        for (int i = 0; i < kReadKeys; ++i) store->SetString(Key(i), "value of " + Key(i));
    }
    for (auto _ : state) {
        auto store = engine::SettingsStore::Open(file);
        benchmark::DoNotOptimize(store.get());
    }
}

BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_SqliteBareWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_SettingsWriteUnchanged)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SettingsRead)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SqliteBareRead)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMicrosecond);

// Keeps the median (or the single run) of each benchmark, in seconds.
class Figures : public benchmark::ConsoleReporter {
public:
    // Colour codes only on a terminal, so the figure lines stay clean in logs.
    Figures() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// The write figures are mostly fsync time, which drifts with whatever else
// the disk is doing: alternating short batches of both writers compares them
// under the same conditions. Both first run past their first WAL wrap: while
// a WAL file still grows each commit also syncs its new size.
struct PairedWrites {
    double settingsSeconds = 0, bareSeconds = 0, ratio = 0;
};

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

PairedWrites MeasurePairedWrites(int batches, int writesPerBatch) {
    auto store = engine::SettingsStore::Open(BenchDir() / "paired.sqlite");
    BareDb bare(BenchDir() / "paired-bare.sqlite");
    if (!store) return {};
    int value = 0;
    auto timeStore = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < writesPerBatch; ++i) store->SetInt("Coin", ++value);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / writesPerBatch;
    };
    auto timeBare = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < writesPerBatch; ++i) bare.Put("Coin", ++value);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / writesPerBatch;
    };
    for (int i = 0; i < kWalWarmUp; ++i) {
        store->SetInt("Coin", ++value);
        bare.Put("Coin", ++value);
    }
    std::vector<double> ours, theirs;
    for (int b = 0; b < batches; ++b) {
        double o, t;
        if (b % 2 == 0) {
            o = timeStore();
            t = timeBare();
        } else {
            t = timeBare();
            o = timeStore();
        }
        ours.push_back(o);
        theirs.push_back(t);
        if (std::getenv("TP_BENCH_VERBOSE")) std::fprintf(stderr, "batch %d: %.0f %.0f us\n", b, o * 1e6, t * 1e6);
    }
    // The ratio is the median of the batches' own ratios: each pair saw the same disk.
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(theirs[i] > 0 ? ours[i] / theirs[i] : 0);
    std::sort(ratios.begin(), ratios.end());
    const double o = Mean(ours), t = Mean(theirs);
    return {o, t, ratios.empty() ? 0 : ratios[ratios.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::BenchHost host("settings");
    g_host = &host;
    benchmark::Initialize(&argc, argv);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::Shutdown();
    const PairedWrites paired = MeasurePairedWrites(40, 50);

    auto& s = figures.seconds;
    auto line = [&](const char* name, const char* bench, double scale, const char* unit) {
        if (s.count(bench)) std::printf("%s: %.3f %s\n", name, s[bench] * scale, unit);
    };
    // Headline write figures from the alternating batches; the separate runs
    // in the table above drift with the disk.
    std::printf("settings_write: %.3f us\n", paired.settingsSeconds * 1e6);
    std::printf("sqlite_bare_write: %.3f us\n", paired.bareSeconds * 1e6);
    std::printf("settings_write_ratio: %.3f x\n", paired.ratio);
    line("settings_write_unchanged", "BM_SettingsWriteUnchanged", 1e9, "ns");
    line("settings_read", "BM_SettingsRead", 1e9, "ns");
    line("sqlite_bare_read", "BM_SqliteBareRead", 1e9, "ns");
    if (s.count("BM_SettingsRead") && s.count("BM_SqliteBareRead") && s["BM_SqliteBareRead"] > 0)
        std::printf("settings_read_ratio: %.3f x\n", s["BM_SettingsRead"] / s["BM_SqliteBareRead"]);
    line("settings_open_1000_keys", "BM_SettingsOpen", 1e6, "us");
    return 0;
}
