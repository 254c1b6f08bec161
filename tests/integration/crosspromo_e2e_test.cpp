// The game as the program starts it, pointed at the development server (started as its own
// program on a free loopback port): the cross-promotion service asks the server's "api/queue"
// once the consent allows, the server records the query, and the units' lists reach the service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "game/host/GameHost.h"
#include "platform/PrivacyPopup.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace integration {
namespace {

namespace fs = std::filesystem;
using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::CrossPromoService;

// The development server as a child process, on a port it picks and prints.
class DevServerProcess {
public:
    explicit DevServerProcess(const fs::path& dir) : record_(dir / "requests.jsonl"), out_(dir / "server.out") {
        const std::string program = testing_support::BuiltProgram("truckpark-devserver").string();
        const std::string data =
            (fs::path(std::getenv("TP_CONTENT_DIR") ? std::getenv("TP_CONTENT_DIR") : "content") / "devserver")
                .string();
        std::vector<std::string> args{program, "--port", "0", "--data", data, "--record", record_.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DevServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    // "http://127.0.0.1:<port>" once the server says it listens; empty if it does not in time.
    std::string WaitForAddress() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const std::string marker = "listening on ";
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(out_);
            std::string line;
            if (std::getline(in, line) && line.find(marker) != std::string::npos)
                return line.substr(line.find(marker) + marker.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }
    std::vector<nlohmann::json> Requests(const std::string& path) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            if (json.is_object() && json.value("path", "") == path) found.push_back(json);
        }
        return found;
    }

private:
    fs::path record_;
    fs::path out_;
    pid_t pid_ = -1;
};

TEST(CrossPromoEndToEnd, TheGameFetchesTheQueueFromTheDevelopmentServer) {
    testing_support::TempDir dir{"tp-crosspromo-e2e"};
    DevServerProcess server(dir.path());
    const std::string address = server.WaitForAddress();
    ASSERT_FALSE(address.empty()) << "the development server did not start";

    auto host = std::make_unique<game::GameHost>(
        Talvex::HostOptions{.folders = {.data = dir.path() / "data"}, .servicesUrl = address});
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
    engine::Settings::Get().SetInt("Level", 0);
    ASSERT_TRUE(host->LoadScene());

    const auto promo = [] { return Talvex::Core::GetService<CrossPromoService>(); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto received = [&] {
        const auto service = promo();
        return service && service->GetAdUnitController(AdUnit::Interstitial).IsAvailable() &&
               service->GetAdUnitController(AdUnit::Rewarded).IsAvailable();
    };
    while (!received() && std::chrono::steady_clock::now() < deadline) {
        host->Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_NE(promo(), nullptr);
    EXPECT_TRUE(promo()->IsInitialized());
    EXPECT_TRUE(received()) << "the lists did not reach the controllers";

    const auto queries = server.Requests("/api/queue");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]["method"], "POST");
    EXPECT_EQ(queries[0]["body"]["adUnits"], (nlohmann::json{"banner", "video", "interstitial", "rewarded"}));
    EXPECT_FALSE(queries[0]["body"].value("appId", "").empty());
    const auto* interstitials = promo()->GetAdUnitController(AdUnit::Interstitial).QueueFor("default");
    ASSERT_NE(interstitials, nullptr);
    EXPECT_EQ(interstitials->Element(0)->remoteHostAssetUrl, address + "/creatives/host.html");
    host.reset();
}

}  // namespace
}  // namespace integration
