// The headless game program measured from outside, as a player or CI starts it: each run is a new
// process with a fresh data folder, timed from spawn to exit, its peak memory from the kernel's
// accounting. Ours and the anchor alternate run by run; each line prints ours, the anchor and the
// median of the pairs' ratios.
//   - start-up: `truckpark --headless --frames 1` (load, first scene, one frame) against the start
//     of a process that does nothing (/bin/true): what the program adds to a bare process start;
//   - a six-level autoplay as one process, in simulated seconds per real second, against the same
//     run inside this process (the program's own loop, without its start-up);
//   - the peak memory of that six-level run against that of the start-up run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/game/GameRun.h"
#include "engine/core/Log.h"
#include "game/level/LevelManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLevels = 6;
constexpr int kPairs = 15;

struct ProcessRun {
    double seconds = 0;
    double peakMiB = 0;
    int exitCode = -1;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

fs::path ProgramPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "truckpark";
}

// Runs argv with its output thrown away; the data folder, if any, is made fresh and removed after.
ProcessRun Spawn(std::vector<std::string> args, bool withDataDir) {
    fs::path data;
    if (withDataDir) {
        std::string pattern = (fs::temp_directory_path() / "tp-app-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        data = pattern;
        args.push_back("--data-dir");
        args.push_back(data.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (withDataDir) {
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    return run;
}

// The same autoplay inside this process, frame by frame as the program runs it: simulated and real seconds.
std::pair<double, double> InProcessAutoplay() {
    std::string pattern = (fs::temp_directory_path() / "tp-app-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {0, 0};
    double sim = 0, real = 0;
    {
        app::Options options;
        options.headless = options.autoplay = true;
        options.levels = kLevels;
        options.dataDir = pattern;
        std::FILE* sink = std::fopen("/dev/null", "w");
        const auto t0 = Clock::now();
        app::GameRun run(options, sink);
        if (run.Start()) {
            run.world().SetPresented(false);
            const double frame = 1.0 / game::LevelManager::kTargetFrameRate;
            while (!run.autoplayDone()) run.Step(frame);
            sim = run.world().time().time;
        }
        real = std::chrono::duration<double>(Clock::now() - t0).count();
        if (sink) std::fclose(sink);
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return {sim, real};
}

}  // namespace

int main() {
    engine::Log::SetConsoleEnabled(false);
    const std::string program = ProgramPath().string();
    if (!fs::exists(program)) {
        std::printf("app_bench: %s is not built; no figures\n", program.c_str());
        return 0;
    }
    const double simSeconds = InProcessAutoplay().first;
    if (simSeconds <= 0) {
        std::printf("app_bench: the in-process autoplay did not run; no figures\n");
        return 1;
    }
    std::vector<double> start, trueStart, startRatio, startPeak;
    std::vector<double> speed, inSpeed, speedRatio, runPeak, peakRatio;
    int failures = 0;
    Spawn({program, "--headless", "--frames", "1"}, true);  // warm the page cache
    for (int i = 0; i < kPairs; ++i) {
        const ProcessRun a = Spawn({program, "--headless", "--frames", "1"}, true);
        const ProcessRun b = Spawn({"/bin/true"}, false);
        failures += a.exitCode != 0;
        start.push_back(a.seconds * 1000);
        trueStart.push_back(b.seconds * 1000);
        startRatio.push_back(a.seconds / b.seconds);
        startPeak.push_back(a.peakMiB);

        const ProcessRun whole =
            Spawn({program, "--headless", "--autoplay", "--levels", std::to_string(kLevels)}, true);
        const auto [sim, real] = InProcessAutoplay();
        failures += whole.exitCode != 0;
        speed.push_back(simSeconds / whole.seconds);
        inSpeed.push_back(sim / real);
        speedRatio.push_back((simSeconds / whole.seconds) / (sim / real));
        runPeak.push_back(whole.peakMiB);
        peakRatio.push_back(whole.peakMiB / a.peakMiB);
    }
    if (failures) std::printf("app_bench: %d runs of the program failed\n", failures);
    std::printf("app_start_to_first_frame: %.1f ms | bare process start %.1f ms | %.2f x\n", Median(start),
                Median(trueStart), Median(startRatio));
    std::printf(
        "app_autoplay_%d_levels_speed: %.0f x real time | same run in-process %.0f x | %.2f x (%.1f s simulated)\n",
        kLevels, Median(speed), Median(inSpeed), Median(speedRatio), simSeconds);
    std::printf("app_autoplay_%d_levels_peak: %.1f MiB | start-up run %.1f MiB | %.2f x\n", kLevels, Median(runPeak),
                Median(startPeak), Median(peakRatio));
    return 0;
}
