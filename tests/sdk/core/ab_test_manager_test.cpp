// ABTestManager over the real remote-configuration service: flags take their defaults when the
// parameters become ready (before any value), follow their keys once fetched, pick up a key that
// arrives later within a second, keep the default for a value that is not a bool (and stop
// polling), and stop polling once the component is gone.
#include "sdk/core/ABTestManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "platform/RemoteConfigBridge.h"
#include "sdk/core/AndroidFirebaseRemoteConfigService.h"
#include "sdk/core/RemoteParameters.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace {

using Zentari::HyperCasual::ABTestManager;

struct Flags {
    bool buttons, steering, firstLevels, guide, camera;
    friend bool operator==(const Flags&, const Flags&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Flags& f) {
        return os << "{buttons " << f.buttons << ", steering " << f.steering << ", firstLevels " << f.firstLevels
                  << ", guide " << f.guide << ", camera " << f.camera << "}";
    }
};

Flags Current() {
    return {ABTestManager::useAlternateButtonPlacements, ABTestManager::useAltSteering,
            ABTestManager::useAlternateFirstLevels, ABTestManager::useParkingGuide, ABTestManager::useDynamicCamera};
}

constexpr Flags kDefaults{false, false, false, false, true};

class ABTestManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data"}, .persistentSettings = false});
        Write(nlohmann::json::object());
        platform::RemoteConfigBridge::Configure({.url = "", .cacheFile = {}, .defaultsFile = Defaults(), .clock = {}});
        service_ = std::make_shared<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService>();
        core_->services()
            .Register<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService,
                      Talvex::Firebase::IFirebaseRemoteConfigService>(service_);
        world_ = std::make_unique<engine::World>();
        core_->Attach(*world_);
        SDKManager::RemoteParameters::Init();
    }
    void TearDown() override {
        world_.reset();
        service_.reset();
        core_.reset();
    }

    std::filesystem::path Defaults() const { return dir_ / "content" / "config" / "remote_defaults.json"; }
    void Write(const nlohmann::json& values) {
        std::filesystem::create_directories(Defaults().parent_path());
        std::ofstream(Defaults(), std::ios::trunc) << values.dump();
    }
    // Fetches `values` and lets the answer arrive (a frame or two, well under a poll's second).
    void Fetch(const nlohmann::json& values) {
        Write(values);
        service_->FetchRemoteConfig();
        testing_support::StepFrames(*world_, 2);
    }
    engine::GameObject* AddManager() {
        engine::GameObject* object = world_->CreateObject("ABTestManager");
        object->AddComponent<ABTestManager>();
        return object;
    }
    void Seconds(double s) { testing_support::StepSeconds(*world_, s); }

    testing_support::TempDir dir_{"tp-ab-tests"};
    std::unique_ptr<Talvex::Core> core_;
    std::shared_ptr<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService> service_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(ABTestManagerTest, FlagsTakeDefaultsWhenReadyThenFollowTheirKeysIncludingLateOnes) {
    AddManager();
    EXPECT_EQ(Current(), (Flags{false, false, false, false, false})) << "nothing read before the parameters are ready";
    testing_support::StepFrames(*world_, 3);  // the service starts: ready, but nothing fetched yet
    ASSERT_TRUE(SDKManager::RemoteParameters::IsRemoteConfigReady());
    EXPECT_EQ(Current(), kDefaults);

    Fetch({{"USE_ALT_CAMERA", "False"}, {"USE_ALTERNATE_BUTTON_PLACEMENTS", " TRUE "}, {"USE_ALT_STEERING", "yes"}});
    Seconds(1.1);
    EXPECT_EQ(Current(), (Flags{true, false, false, false, false})) << "\"yes\" is no bool: the default";

    // Half a minute later a fetch brings the two keys never seen so far, and a bool for steering.
    Seconds(30);
    Fetch({{"USE_ALT_CAMERA", "False"},
           {"USE_ALTERNATE_BUTTON_PLACEMENTS", "true"},
           {"USE_ALT_STEERING", "true"},
           {"USE_ALT_FIRST_LEVELS", "true"},
           {"USE_PARKING_GUIDE", "TRUE"}});
    Seconds(1.1);
    EXPECT_EQ(Current(), (Flags{true, false, true, true, false}))
        << "late keys picked up within a second; steering was present already and is not read again";
}

TEST_F(ABTestManagerTest, AManagerStartedAfterTheFetchReadsAtOnce) {
    testing_support::StepFrames(*world_, 3);
    Fetch({{"USE_ALT_FIRST_LEVELS", "true"}, {"USE_ALT_CAMERA", "false"}, {"USE_ALT_STEERING", "true"}});
    AddManager();
    testing_support::StepFrames(*world_, 1);  // its Start
    EXPECT_EQ(Current(), (Flags{false, true, true, false, false}));
}

TEST_F(ABTestManagerTest, AGoneManagerStopsPolling) {
    engine::GameObject* object = AddManager();
    testing_support::StepFrames(*world_, 3);
    ASSERT_EQ(Current(), kDefaults);
    world_->Destroy(object);
    testing_support::StepFrames(*world_, 1);
    Fetch({{"USE_ALT_FIRST_LEVELS", "true"}, {"USE_ALT_CAMERA", "false"}});
    Seconds(3);
    EXPECT_EQ(Current(), kDefaults);
}

}  // namespace
