// Two games one after the other in one process: the second starts as a fresh
// process would, with nothing left of the first (scene singletons, run state,
// handlers, delayed calls, queued callbacks).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/vehicle/PlayerInput.h"
#include "framework/utility/CInvoker.h"
#include "framework/utility/ThreadUtility.h"
#include "game/autoplay/AutoplayDriver.h"
#include "game/host/GameHost.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIGearSelector.h"
#include "platform/PrivacyPopup.h"
#include "sdk/core/ABTestManager.h"
#include "tests/support/TempDir.h"

#include <thread>

namespace integration {
namespace {

// The loops below count frames of this length: 600 steps are 10 seconds of game time, 200 * 60 are
// 200 seconds.
constexpr double kFrame = 1.0 / 60.0;

TEST(TwoGamesInOneProcess, TheSecondStartsClean) {
    // The folders and the counter are declared outside the block because the callbacks left behind
    // hold strayCalls by reference. It has to outlive the first host, or a stray call in the
    // second game would write to a dead variable.
    testing_support::TempDir first{"tp-first-run"}, second{"tp-second-run"};
    int strayCalls = 0;
    {
        game::GameHost host({.folders = {.data = first.path()}});
        platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
        engine::Settings::Get().SetInt("Level", 2);
        engine::GameObject* driver = host.world().CreateObject("Autoplay");
        // Marked before LoadScene(), so that the driver outlives the scene change and can play the
        // level.
        driver->DontDestroyOnLoad();
        driver->AddComponent<game::AutoplayDriver>();
        ASSERT_TRUE(host.LoadScene());
        for (int i = 0; i < 600 && !game::TruckEvents::InPlay; ++i) host.Step(kFrame);
        ASSERT_TRUE(game::TruckEvents::InPlay) << "the first game is under way";
        EXPECT_EQ(game::LevelManager::currentLevel, 2);

        // What a careless first run leaves behind.
        auto handler = game::UIManager::onGameStarted.Subscribe([&] { ++strayCalls; });
        // Release() gives up the handle without unsubscribing. Otherwise the handle would remove
        // the handler at the end of the block, and the count of 0 checked below would say nothing
        // about the host's cleanup.
        handler.Release();
        auto gear = game::UIGearSelector::OnGearShifted.Subscribe([&](const std::string&) { ++strayCalls; });
        gear.Release();
        // No step follows in this block, so the half second cannot elapse and the call is still
        // pending when the host is destroyed.
        Talvex::CInvoker::InvokeDelayed([&] { ++strayCalls; }, 0.5f);
        // Joined at once, so the callback is certain to be queued while the first game is still
        // alive.
        std::thread([&] { Talvex::ThreadUtility::ExecuteOnMainThread([&] { ++strayCalls; }); }).join();
        game::TruckEvents::notCollidable = true;
        Zentari::HyperCasual::ABTestManager::useParkingGuide = true;
        engine::vehicle::PlayerInput::SetThrottle(1);
    }

    // Checked between the two hosts, so the clean state must come from the first one's destruction
    // and not from the second one's start.
    EXPECT_FALSE(game::LevelManager::instance);
    EXPECT_FALSE(game::PlayerReferences::instance);
    EXPECT_FALSE(game::UIManager::instance);
    EXPECT_FALSE(game::TruckEvents::InPlay);
    EXPECT_FALSE(game::TruckEvents::notCollidable);
    EXPECT_EQ(game::LevelManager::currentLevel, 0);
    EXPECT_FALSE(Zentari::HyperCasual::ABTestManager::useParkingGuide);
    EXPECT_EQ(engine::vehicle::PlayerInput::throttle(), 0);
    EXPECT_EQ(game::UIManager::onGameStarted.count(), 0u);
    EXPECT_EQ(game::UIGearSelector::OnGearShifted.count(), 0u);

    game::GameHost host({.folders = {.data = second.path()}});
    EXPECT_FALSE(platform::PrivacyPopup::GetScript().acceptAtOnce) << "the first run's scripted answer is gone";
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
    // The first game stored 2 under this key; the default of -1 shows that the key is absent here,
    // not merely reset to 0.
    EXPECT_EQ(engine::Settings::Get().GetInt("Level", -1), -1) << "the second game has its own data folder";
    std::vector<game::AutoplayResult> results;
    auto finished =
        game::AutoplayDriver::onLevelFinished.Subscribe([&](const game::AutoplayResult& r) { results.push_back(r); });
    engine::GameObject* driver = host.world().CreateObject("Autoplay");
    driver->DontDestroyOnLoad();
    driver->AddComponent<game::AutoplayDriver>();
    ASSERT_TRUE(host.LoadScene());
    // Ends at the first result or after 200 seconds; the size check that follows tells the two
    // apart.
    for (int i = 0; i < 200 * 60 && results.empty(); ++i) host.Step(kFrame);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].level, 1) << "the first level, as a fresh install starts";
    EXPECT_TRUE(results[0].won);
    // Read only after a whole level has been played, which gives the delayed call, the queued
    // callback and the two handlers time to show up had they survived.
    EXPECT_EQ(strayCalls, 0) << "nothing of the first game ran in the second";
}

}  // namespace
}  // namespace integration
