// 200 files from a local server, 3 at a time: the file downloader next to
// `curl --parallel --parallel-max 3` on the same files in the same run.
//
// Both sides fetch every file into a folder of their own under the run's data folder; rounds
// alternate ours and curl's, and the figure is the median of the rounds' ratios. A second line
// shows ours with SyncToDisk (a disk flush per file, which curl does not do). Our side starts
// the next download when one ends, as a caller on the main thread does, with the main-thread
// queue drained every 0.2 ms (a frame far shorter than the game's, so the figure measures the
// downloader, not the frame rate). Goal: ours >= 0.8 x curl's throughput.
#include "bench/support/BenchHost.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/FileDownloader.h"

#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 200;
constexpr int kParallel = 3;
constexpr std::size_t kFileBytes = 256 * 1024;
constexpr int kRounds = 5;

struct Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::string body = std::string(kFileBytes, 'c');

    Server() {
        http.Get(R"(/creatives/(\d+)\.png)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "image/png");
        });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        http.stop();
        thread.join();
    }
    std::string Url(int i) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/creatives/" + std::to_string(i) + ".png";
    }
};

bool AllComplete(const fs::path& dir) {
    for (int i = 0; i < kFiles; ++i) {
        std::error_code ec;
        if (fs::file_size(dir / std::to_string(i), ec) != kFileBytes || ec) return false;
    }
    return true;
}

double Ours(const Server& server, const fs::path& dir, bool syncToDisk) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::deque<int> waiting;
    for (int i = 0; i < kFiles; ++i) waiting.push_back(i);
    std::vector<std::unique_ptr<engine::net::FileDownloader>> running;
    int done = 0;
    int failed = 0;
    const auto start = Clock::now();
    auto startNext = [&] {
        while (static_cast<int>(running.size()) < kParallel && !waiting.empty()) {
            const int i = waiting.front();
            waiting.pop_front();
            auto downloader = std::make_unique<engine::net::FileDownloader>(server.Url(i), dir / std::to_string(i));
            downloader->SetSyncToDisk(syncToDisk);
            downloader->onSucceeded = [&] { ++done; };
            downloader->onFailed = [&] { ++failed; };
            downloader->StartDownload();
            running.push_back(std::move(downloader));
        }
    };
    startNext();
    while (done + failed < kFiles) {
        engine::MainThreadQueue::Drain();
        std::erase_if(running, [](const auto& d) { return d->IsDone(); });
        startNext();
        if (done + failed < kFiles) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed != 0 || !AllComplete(dir)) {
        std::fprintf(stderr, "net bench: our downloads failed (%d)\n", failed);
        std::exit(1);
    }
    return seconds;
}

double Curl(const Server& server, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir.string() + ".curlrc";
    {
        std::ofstream out(config);
        for (int i = 0; i < kFiles; ++i) {
            out << "url = \"" << server.Url(i) << "\"\n";
            out << "output = \"" << (dir / std::to_string(i)).string() << "\"\n";
        }
    }
    std::vector<std::string> args = {"curl",       "--silent",       "--fail",
                                     "--parallel", "--parallel-max", std::to_string(kParallel),
                                     "--config",   config.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "curl", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "net bench: curl cannot be started\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !AllComplete(dir)) {
        std::fprintf(stderr, "net bench: curl failed\n");
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main() {
    bench_support::BenchHost host("net");
    engine::Log::SetConsoleEnabled(false);
    Server server;
    const fs::path ours = host.dataDir() / "ours";
    const fs::path theirs = host.dataDir() / "curl";
    Ours(server, ours, false);  // warm-up: libcurl opened, the worker started
    std::vector<double> oursSeconds, syncedSeconds, curlSeconds, ratios, syncedRatios;
    for (int round = 0; round < kRounds; ++round) {
        const double a = Ours(server, ours, false);
        const double b = Curl(server, theirs);
        const double c = Ours(server, ours, true);
        oursSeconds.push_back(a);
        curlSeconds.push_back(b);
        syncedSeconds.push_back(c);
        ratios.push_back(b / a);  // throughput ours / curl
        syncedRatios.push_back(b / c);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double megabytes = static_cast<double>(kFiles) * static_cast<double>(kFileBytes) / (1024.0 * 1024.0);
    std::printf("net.download_200x3: ours %.1f MB/s | curl %.1f MB/s | ratio %.2f x\n", megabytes / median(oursSeconds),
                megabytes / median(curlSeconds), median(ratios));
    // Not like for like (curl does not wait for the disk); shown for the price of SyncToDisk.
    std::printf("net.download_200x3_synced: ours %.1f MB/s | curl %.1f MB/s | ratio %.2f x\n",
                megabytes / median(syncedSeconds), megabytes / median(curlSeconds), median(syncedRatios));
    return 0;
}
