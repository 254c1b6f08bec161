// The game as the program starts it, pointed at a local server for its remote configuration: the
// SDK starts, fetches from "<services>/remote-config", and the flags reach the A/B switches and
// the game (alternate first levels, the camera's variant); the next run within the minimum fetch
// interval is served from the disk cache; a failing server is a failed fetch without defaults;
// with no services address the packaged defaults apply without any request; and analytics events
// reach a collector named in the data folder's configuration.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "game/host/GameHost.h"
#include "game/host/Services.h"
#include "game/level/LevelManager.h"
#include "game/world/CameraFollow.h"
#include "platform/EventLog.h"
#include "platform/PrivacyPopup.h"
#include "platform/RemoteConfigBridge.h"
#include "sdk/core/ABTestManager.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/RemoteParameters.h"
#include "sdk/core/SDKManager.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace integration {
namespace {

using testing_support::HttpReply;
using testing_support::HttpTestServer;
using Zentari::HyperCasual::ABTestManager;

class RemoteConfigEndToEnd : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // Starts the game at the first level with the SDK and the A/B switches on persistent objects.
    void Start(std::string servicesUrl) {
        Stop();
        host_ = std::make_unique<game::GameHost>(
            Talvex::HostOptions{.folders = {.data = dir_.path()}, .servicesUrl = std::move(servicesUrl)});
        platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
        engine::Settings::Get().SetInt("Level", 0);
        engine::World& world = host_->world();
        world.CreateObject("SDKManager")->AddComponent<Zentari::HyperCasual::SDKManager>();
        engine::GameObject* switches = world.CreateObject("ABTestManager");
        switches->DontDestroyOnLoad();
        switches->AddComponent<ABTestManager>();
        ASSERT_TRUE(host_->LoadScene());
    }
    void Stop() { host_.reset(); }

    // Steps frames until `done` holds; answers from the server arrive on real time, so the wait
    // is bounded by the wall clock too.
    bool RunUntil(const std::function<bool()>& done, double gameSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const double end = host_->world().time().time + gameSeconds;
        while (!done()) {
            if (host_->world().time().time >= end || std::chrono::steady_clock::now() > deadline) return false;
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    std::shared_ptr<Talvex::Firebase::IFirebaseRemoteConfigService> Remote() const {
        return Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
    }
    bool FirstFetchDone() const {
        const auto remote = Remote();
        return remote && remote->FirstFetchResult() != Talvex::Firebase::FetchResult::None;
    }
    std::string LevelName() const {
        const auto* manager = game::LevelManager::instance.get();
        return manager && manager->levelObject() ? manager->levelObject()->name() : std::string();
    }
    // Reloads the game scene as a retry does and lets the level be created.
    void Reload() {
        host_->world().LoadScene(std::string(game::GameHost::kGameScene));
        for (int i = 0; i < 6; ++i) host_->Step(1.0 / 60.0);
    }
    std::string FetchSource() const {
        const auto fetched = platform::EventLog::EventsOf(platform::RemoteConfigBridge::kStandIn, "OnFetchSucceeded");
        return fetched.empty() ? std::string() : fetched.back().details.value("source", std::string());
    }

    testing_support::TempDir dir_{"tp-remote-e2e"};
    std::unique_ptr<game::GameHost> host_;
};

TEST_F(RemoteConfigEndToEnd, FlagsFromTheServerReachTheSwitchesAndTheGame) {
    HttpTestServer server;
    server.Route(game::kRemoteConfigPath,
                 HttpReply::Json(R"({"USE_ALT_FIRST_LEVELS": "true", "USE_ALT_CAMERA": "false", "REVIEW_MODE": ""})"));
    Start(server.Url("/"));
    EXPECT_EQ(LevelName().rfind("Alt Level", 0), std::string::npos) << "the first level loads before the fetch";

    ASSERT_TRUE(RunUntil([] { return ABTestManager::useAlternateFirstLevels; })) << "the flag never arrived";
    RunUntil([] { return false; }, 1.5);
    EXPECT_FALSE(ABTestManager::useDynamicCamera);
    EXPECT_FALSE(game::CameraFollow::DynamicVariant());
    EXPECT_EQ(FetchSource(), "network");
    const auto requests = server.RequestsTo(game::kRemoteConfigPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");

    Reload();
    EXPECT_EQ(LevelName(), "Alt Level 1") << "the next load of the level follows the flag";

    // The next run within the minimum fetch interval is answered from the disk cache.
    Start(server.Url("/"));
    ASSERT_TRUE(RunUntil([this] { return FirstFetchDone(); }));
    EXPECT_EQ(FetchSource(), "cache");
    EXPECT_EQ(server.RequestsTo(game::kRemoteConfigPath).size(), 1u);
    ASSERT_TRUE(RunUntil([] { return ABTestManager::useAlternateFirstLevels; }));
}

TEST_F(RemoteConfigEndToEnd, AFailingServerIsAFailedFetchAndNoDefaultsApply) {
    HttpTestServer server;
    server.Route(game::kRemoteConfigPath, HttpReply::Text("unavailable", 503));
    Start(server.Url(""));
    ASSERT_TRUE(RunUntil([this] { return FirstFetchDone(); }));
    EXPECT_EQ(Remote()->FirstFetchResult(), Talvex::Firebase::FetchResult::Failed);
    EXPECT_FALSE(Remote()->IsRemoteConfigLoaded());
    EXPECT_FALSE(SDKManager::RemoteParameters::GetRemoteParameter("USE_ALT_CAMERA").first);
    RunUntil([] { return false; }, 1.5);
    EXPECT_TRUE(ABTestManager::useDynamicCamera) << "the switch keeps its own default";
    EXPECT_FALSE(ABTestManager::useAlternateFirstLevels);
}

TEST_F(RemoteConfigEndToEnd, WithoutAServicesAddressThePackagedDefaultsApplyAndNothingIsRequested) {
    Start("");
    ASSERT_TRUE(RunUntil([this] { return FirstFetchDone(); }));
    EXPECT_EQ(Remote()->FirstFetchResult(), Talvex::Firebase::FetchResult::Succeeded);
    EXPECT_EQ(FetchSource(), "defaults");
    EXPECT_EQ(platform::RemoteConfigBridge::NetworkRequests(), 0u);
    EXPECT_EQ(SDKManager::RemoteParameters::GetParameter("USE_ALT_CAMERA", false), std::make_pair(true, true));
    RunUntil([] { return false; }, 1.5);
    EXPECT_TRUE(ABTestManager::useDynamicCamera);
    EXPECT_FALSE(ABTestManager::useAlternateFirstLevels);
}

TEST_F(RemoteConfigEndToEnd, AnalyticsEventsReachTheConfiguredCollector) {
    HttpTestServer collector;
    collector.Route("/collect", HttpReply::Text("", 204));
    std::filesystem::create_directories(dir_ / "config");
    std::ofstream(dir_ / "config" / (std::string(game::kAnalyticsCollectorNode) + ".json"))
        << nlohmann::json{{"url", collector.Url("/collect")}}.dump();
    Start("");
    ASSERT_TRUE(RunUntil([&] { return !collector.RequestsTo("/collect").empty(); })) << "no event reached it";
    const auto body = nlohmann::json::parse(collector.RequestsTo("/collect")[0].body, nullptr, false);
    ASSERT_TRUE(body.is_object());
    EXPECT_TRUE(body["name"].is_string());
    EXPECT_EQ(body["app_instance_id"].get<std::string>().size(), 32u);
}

}  // namespace
}  // namespace integration
