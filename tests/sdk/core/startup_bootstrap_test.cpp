// The bootstrap and the facade's own operations: launches, play time, review mode, parameters,
// the tester panel, pause and destruction.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Time.h"
#include "engine/ui/DevPanel.h"
#include "platform/GameAnalyticsSdk.h"
#include "platform/SystemSettings.h"
#include "sdk/core/TesterPanel.h"
#include "tests/sdk/core/StartupFixture.h"

namespace startup_test {
namespace {

using Zentari::HyperCasual::TesterGUI;
using Bootstrap = StartupFixture;

// The two halves are two launches of one installation: the second Boot starts from settings seeded
// to look like what the first launch stored.
TEST_F(Bootstrap, FirstLaunchCountsMarksTheFirstSessionAndSendsFirstLoadOnce) {
    Boot();
    EXPECT_EQ(SDKManager::timesPlayed(), 1);
    EXPECT_TRUE(SDKManager::isFirstPlay);
    EXPECT_EQ(engine::Settings::Get().GetInt("Mivex_FIRST_SESSION", 1), 0);
    Frames(1);  // start callbacks, then the services: the parameters are ready
    EXPECT_EQ(analytics_->Count("First_Load"), 0) << "sent one second after the parameters are ready";
    // The clock runs from the frame that made the parameters ready: 0.9 s is still inside the
    // one-second delay, and 0.2 s more makes 1.1 s.
    Seconds(0.9);
    EXPECT_EQ(analytics_->Count("First_Load"), 0);
    Seconds(0.2);
    EXPECT_EQ(analytics_->Count("First_Load"), 1);
    // 0.9, 0.2 and 117 add up to 118.1 s, just short of the 120 s limit; the 2 s that follow carry
    // the run past it.
    Seconds(117);
    EXPECT_TRUE(SDKManager::isFirstPlay);
    Seconds(2);
    EXPECT_FALSE(SDKManager::isFirstPlay) << "cleared 120 s into the first launch";
    EXPECT_EQ(analytics_->Count("First_Load"), 1);
    EXPECT_FALSE(platform::EventLog::EventsOf(platform::GameAnalyticsSdk::kStandIn, "Initialize").empty());

    // The next launch of the same installation.
    seedSettings_ = {{"TimesPlayed", 1}, {"Mivex_FIRST_SESSION", 0}};
    // The seeded count of 1 becomes 2, and the stored 0 marks the first session as over, so three
    // seconds, well past the one-second delay, bring no First_Load.
    Boot();
    Seconds(3);
    EXPECT_EQ(SDKManager::timesPlayed(), 2);
    EXPECT_FALSE(SDKManager::isFirstPlay);
    EXPECT_FALSE(facade()->isFirstSession);
    EXPECT_EQ(analytics_->Count("First_Load"), 0);
}

TEST_F(Bootstrap, TheGameTimerCountsSecondsOfPlayAndStandsStillWhilePaused) {
    seedSettings_ = {{"_game_timeInGame", 100}};
    int counted = 0;
    Zentari::HyperCasual::AdsStartupHooks::Set({.countSecondFromLastInterstitial = [&] { ++counted; }});
    Boot();
    // Three whole seconds fit into 3.05, so the stored 100 becomes 103 and the hook runs three
    // times. The second after the pause adds one more to each, giving 104 and 4.
    Seconds(3.05);
    EXPECT_EQ(SDKManager::timeInGame(), 103);
    // With the time scale at 0 the five seconds must not count, neither now nor as a jump once the
    // scale is back at 1.
    engine::Time::SetTimeScale(0);
    Seconds(5);
    EXPECT_EQ(SDKManager::timeInGame(), 103);
    engine::Time::SetTimeScale(1);
    Seconds(1.0);
    EXPECT_EQ(SDKManager::timeInGame(), 104);
    EXPECT_EQ(counted, 4);
    // The callback refers to the local counter, so the hooks are emptied before that local goes
    // out of scope.
    Zentari::HyperCasual::AdsStartupHooks::Set({});
}

// Provokes both kinds of duplicate, a second SDKManager component and a second StartMivex call,
// and expects the first instances to stay and the launch to be counted once.
TEST_F(Bootstrap, OneBootstrapAndOneFacadePerRun) {
    std::vector<std::string> hooks;
    Zentari::HyperCasual::AdsStartupHooks::Set(
        {.setupPMEvents = [&] { hooks.push_back("SetupPMEvents"); }, .init = [&] { hooks.push_back("Init"); }});
    Boot();
    SDKManager* first = SDKManager::instance.get();
    engine::GameObject* second = world_->CreateObject("SDKManager copy");
    second->AddComponent<SDKManager>();
    Mivex::StartMivex();
    // Destruction needs frames to complete. The loop below counts every object in the world
    // without skipping those on their way out, so it must not run before the copy is gone.
    Frames(2);
    EXPECT_EQ(SDKManager::instance.get(), first);
    EXPECT_TRUE(first->gameObject().persistent());
    int facades = 0, bootstraps = 0;
    for (const auto& o : world_->objects()) {
        facades += o->GetComponent<Mivex>() != nullptr;
        bootstraps += o->GetComponent<SDKManager>() != nullptr;
    }
    EXPECT_EQ(facades, 1);
    EXPECT_EQ(bootstraps, 1) << "the copy destroyed itself";
    EXPECT_EQ(SDKManager::timesPlayed(), 1);
    // Comparing the whole list checks two things at once: each hook ran exactly once, and
    // SetupPMEvents came before Init.
    EXPECT_EQ(hooks, (std::vector<std::string>{"SetupPMEvents", "Init"}));
    Zentari::HyperCasual::AdsStartupHooks::Set({});
}

// Review mode is on when the remote version is not newer than the application: 2.0 with 2.1 turns
// it on, 2.2 with 2.1.9 does not. Parts count as numbers in order, so 2.1.1 is newer than 2.1. A
// lone 2 gives false although it is lower than 2.1, and so does a.b.
TEST_F(Bootstrap, ReviewModeFollowsTheRemoteVersion) {
    struct Case {
        const char* remote;
        const char* application;
        bool expected;
    };
    const Case cases[] = {
        {"2.1", "2.1", true},    {"2.1.1", "2.1", false},  {"2", "2.1", false},   {"2.0", "2.1", true},
        {"2.2", "2.1.9", false}, {"2.1.0", "2.1.0", true}, {"a.b", "2.1", false}, {"", "2.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " with application " + c.application);
        // Each case needs its own run, because the application version is fixed at boot and a mode
        // that has been set does not follow later values.
        Boot({.version = c.application});
        Frames(2);
        remote_->Deliver(true, {{"REVIEW_MODE", c.remote}});
        // The delivered value is picked up by polling, not by the delivery itself, so the test
        // waits a little over a second.
        Seconds(1.2);
        EXPECT_EQ(SDKManager::reviewMode, c.expected);
        // The line is logged for a false outcome too, which shows that the value was read and
        // judged rather than not seen yet.
        EXPECT_TRUE(Logged(std::string("Review mode: ") + c.remote));
    }
}

TEST_F(Bootstrap, ReviewModeIsPolledUntilTheKeyArrives) {
    Boot({.version = "3.0"});
    Frames(2);
    // A successful fetch without the key must not end the polling. The mode stays off and nothing
    // is logged until a later delivery brings the key.
    remote_->Deliver(true, {{"OTHER", "x"}});
    Seconds(4);
    EXPECT_FALSE(SDKManager::reviewMode);
    EXPECT_FALSE(Logged("Review mode: "));
    remote_->Deliver(true, {{"REVIEW_MODE", "3.0"}});
    Seconds(1.1);
    EXPECT_TRUE(SDKManager::reviewMode);
    // Set once: a later value no longer changes it.
    remote_->Deliver(true, {{"REVIEW_MODE", "9.0"}});
    // 9.0 is newer than the application's 3.0 and would turn the mode off if it were still read;
    // three seconds leave time for several polls.
    Seconds(3);
    EXPECT_TRUE(SDKManager::reviewMode);
}

// GetParameter takes a non-empty remote value first and the configuration file second, and gives
// an empty string when neither has the key.
TEST_F(Bootstrap, RemoteValuesOverrideTheConfigurationFileUnlessEmpty) {
    Boot({.configuration = {{"PlovoRewardedInterval", "3"}, {"HC_MidCore", "true"}, {"appId", "game"}}});
    EXPECT_EQ(Mivex::GetParameter("PlovoRewardedInterval"), "3") << "nothing loaded: the file";
    remote_->Deliver(true, {{"PlovoRewardedInterval", ""}, {"Mivex_SHOW_IDFA_POPUP", "FALSE"}});
    EXPECT_EQ(Mivex::GetParameter("PlovoRewardedInterval"), "3") << "an empty remote value never overrides";
    remote_->Deliver(true, {{"PlovoRewardedInterval", "5"}});
    EXPECT_EQ(Mivex::GetParameter("PlovoRewardedInterval"), "5");
    // The remote lookup does not fall back to the file: appId exists only there, so it is empty
    // here while GetAppId still finds it.
    EXPECT_EQ(Mivex::GetRemoteParameter("appId"), "");
    EXPECT_EQ(Mivex::GetAppId(), "game");
    EXPECT_EQ(Mivex::GetParameter("missing"), "");

    // Destruction takes effect with the next frame. From then on the static calls must cope
    // without a facade: lookups return empty strings, even for values that were there before,
    // readiness is false, and opening the settings does nothing.
    world_->Destroy(&facade()->gameObject());
    Frames(1);
    EXPECT_TRUE(Mivex::wasDestroyed);
    EXPECT_EQ(Mivex::Instance(), nullptr) << "never recreated";
    EXPECT_EQ(Mivex::GetLocalParameter("appId"), "");
    EXPECT_EQ(Mivex::GetParameter("PlovoRewardedInterval"), "");
    EXPECT_FALSE(Mivex::IsRewardedReady("revive"));
    Mivex::ShowWifiSettings();
    EXPECT_TRUE(platform::EventLog::EventsOf(platform::SystemSettings::kStandIn).empty());
}

// The panel is created when a successful fetch has come in and the switch reads exactly TRUE, from
// the remote values or else from the file. Lower case does not count, and a failed fetch creates
// nothing even when the file says TRUE.
TEST_F(Bootstrap, TheTesterPanelNeedsExactlyTrueAndNeverMissesTheFirstResult) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> configuration;
        bool deliverBeforeStart;  // the first result is known when the facade starts
        bool success;
        const char* remoteSwitch;  // nullptr: not in the remote values
        bool created;
    };
    const Case cases[] = {
        {"remote TRUE", {}, false, true, "TRUE", true},
        {"remote true in lower case", {}, false, true, "true", false},
        {"file TRUE, nothing remote", {{"TESTER_GUI_ON", "TRUE"}}, false, true, nullptr, true},
        {"result before the facade subscribed", {}, true, true, "TRUE", true},
        {"failed fetch", {{"TESTER_GUI_ON", "TRUE"}}, false, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unrelated entry keeps the delivered set from being empty in the case where the
        // switch is left out.
        Talvex::Firebase::RemoteConfigValues values{{"other", "1"}};
        if (c.remoteSwitch) values["TESTER_GUI_ON"] = c.remoteSwitch;
        StartupOptions options{.configuration = c.configuration};
        // This delivers before the scene exists, so the facade finds a result already there
        // instead of receiving the event. The lambda refers to the loop's locals, so it has to run
        // within this Boot call.
        if (c.deliverBeforeStart) options.beforeScene = [&] { remote_->Deliver(c.success, values); };
        Boot(options);
        if (!c.deliverBeforeStart) {
            // These frames let the facade start and subscribe, so that the result reaches it as an
            // event.
            Frames(2);
            remote_->Deliver(c.success, values);
        }
        Frames(1);
        ASSERT_NE(facade(), nullptr);
        EXPECT_EQ(facade()->gameObject().GetComponentInChildren<TesterGUI>(true) != nullptr, c.created);
    }
}

TEST_F(Bootstrap, TheTesterPanelUnlocksWithTheCornerTapsAndItsButtonsWork) {
    Boot({.configuration = {{"TESTER_GUI_ON", "TRUE"}}});
    Frames(2);
    remote_->Deliver(true, {{"other", "1"}});
    Frames(1);
    auto* gui = facade()->gameObject().GetComponentInChildren<TesterGUI>(true);
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(gui->unlocked());
    auto* input = world_->GetSystem<engine::InputSystem>();
    // Press and release fall in separate frames, so each is seen as its own input state; done in
    // one frame, the touch could begin and end unnoticed.
    auto tap = [&](glm::vec2 at) {
        input->TouchDown(0, at);
        Frames(1);
        input->TouchUp(0, at);
        Frames(1);
    };
    // The y axis points up: 1070 is near the top edge and 10 near the bottom. The unlocking order
    // runs clockwise from the top left.
    const glm::vec2 topLeft{10, 1070}, topRight{1910, 1070}, bottomRight{1910, 10}, bottomLeft{10, 10};
    tap(topLeft);
    tap(topRight);
    tap({960, 540});  // a tap elsewhere starts over
    tap(bottomRight);
    tap(bottomLeft);
    EXPECT_FALSE(gui->unlocked());
    // Three correct taps followed by a 2.5 s wait must not be completed by the fourth. The full
    // sequence afterwards shows that failed attempts do not block a later one.
    tap(topLeft);
    tap(topRight);
    tap(bottomRight);
    Seconds(2.5);  // too slow
    tap(bottomLeft);
    EXPECT_FALSE(gui->unlocked());
    for (glm::vec2 corner : {topLeft, topRight, bottomRight, bottomLeft}) tap(corner);
    EXPECT_TRUE(gui->unlocked());

    const auto panels = engine::DevPanels::All();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0]->visible);
    // Events sent during startup are dropped here, so the list compared below holds just what the
    // button sent.
    analytics_->events.clear();
    EXPECT_TRUE(panels[0]->Press("Log test event"));
    EXPECT_EQ(analytics_->Names(), std::vector<std::string>{TesterGUI::kTestEvent});
    // Startup may have fetched already, so the button is judged by the increase, not by the total.
    const int fetches = remote_->fetches;
    EXPECT_TRUE(panels[0]->Press("Fetch remote config"));
    EXPECT_EQ(remote_->fetches, fetches + 1);
    for (const char* button : {"Show interstitial", "Show rewarded", "Show banner", "Hide banner"})
        EXPECT_TRUE(panels[0]->Press(button)) << button;
    for (const std::string& line : panels[0]->lines) EXPECT_EQ(line.find("test-"), std::string::npos) << line;
}

TEST_F(Bootstrap, FromTheSceneFileItSurvivesReloadsAndCountsOneLaunch) {
    // Serves the scene from memory for any path containing sdk_scene and declines all others. It
    // has to be registered before the scene is loaded, and its number is kept to remove it at the
    // end.
    const int provider = engine::Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
        if (path.find("sdk_scene") == std::string_view::npos) return std::nullopt;
        return std::string(R"({"objects": [{"name": "SDKManager", "components": [{"type": "SDKManager"}]}]})");
    });
    // A run that starts from the scene file, as the game does.
    core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
        .folders = {.content = dir_ / "content", .data = dir_ / "data"}, .persistentSettings = false});
    // This run is put together by hand instead of through Boot: the core must be attached to the
    // world and the scene loader installed before the scene can be loaded by name.
    world_ = std::make_unique<engine::World>();
    core_->Attach(*world_);
    engine::Content::InstallSceneLoader();
    world_->LoadSceneNow("scenes/sdk_scene");
    ASSERT_TRUE(SDKManager::instance);
    const SDKManager* first = SDKManager::instance.get();
    Frames(2);
    // Unlike LoadSceneNow, this load is carried out by the frames that follow. Each reload brings
    // another SDKManager from the file, which has to give way to the surviving one without
    // counting a launch.
    world_->LoadScene("scenes/sdk_scene");
    Frames(2);
    world_->LoadScene("scenes/sdk_scene");
    Frames(2);
    EXPECT_EQ(SDKManager::instance.get(), first);
    int bootstraps = 0, facades = 0;
    for (const auto& o : world_->objects()) {
        // Objects already marked for destruction can still be in the list, so they are left out of
        // the count.
        if (o->isDestroying()) continue;
        bootstraps += o->GetComponent<SDKManager>() != nullptr;
        facades += o->GetComponent<Mivex>() != nullptr;
    }
    EXPECT_EQ(bootstraps, 1);
    EXPECT_EQ(facades, 1);
    EXPECT_EQ(SDKManager::timesPlayed(), 1);
    engine::Content::RemoveProvider(provider);
}

// The event marks a change from paused to running: of the two resumes here, just the one that
// follows a pause is announced.
TEST_F(Bootstrap, ResumingAfterAPauseIsAnnounced) {
    Boot();
    int back = 0;
    auto sub = Mivex::BackFromBackgroundEvent.Subscribe([&] { ++back; });
    world_->SetApplicationPaused(false);
    EXPECT_EQ(back, 0) << "a resume without a pause";
    world_->SetApplicationPaused(true);
    EXPECT_TRUE(facade()->isPaused);
    world_->SetApplicationPaused(false);
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(facade()->isPaused);
}

// The question belongs to switching review mode on: false asks nothing, the first true asks for
// the advertising identifier, and the repeated true does not ask again.
TEST_F(Bootstrap, TheReviewModeQuestionIsAskedOnceUnlessSwitchedOff) {
    Boot();
    Frames(2);
    Mivex::SetReviewMode(false);
    EXPECT_TRUE(consent_->asked.empty());
    Mivex::SetReviewMode(true);
    Mivex::SetReviewMode(true);
    EXPECT_EQ(consent_->asked, (std::vector<ConsentType>{ConsentType::AdvertisingIdentifier}));

    Boot();
    Frames(2);
    // Lower case is enough to switch the question off, unlike the tester panel's switch, which has
    // to match exactly.
    remote_->Deliver(true, {{"Mivex_SHOW_IDFA_POPUP", "false"}});
    Mivex::SetReviewMode(true);
    EXPECT_TRUE(consent_->asked.empty()) << "switched off remotely";

    Boot();
    // The status is set after Boot and before the call, so the denial is already in place when the
    // question would be asked.
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    Mivex::SetReviewMode(true);
    EXPECT_TRUE(consent_->asked.empty()) << "a denied identifier is not asked again";
}

// The facade and the bootstrap keep their state in statics, which outlive a run within one
// process. Stop has to reset them, or the next run would begin as if already initialized.
TEST_F(Bootstrap, ASecondRunInTheProcessStartsClean) {
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}});
    // With the deep link wait switched off, an answer on analytics consent and a few frames are
    // enough to complete initialization.
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    Frames(3);
    ASSERT_TRUE(Mivex::InitializationComplete());
    Stop();
    EXPECT_FALSE(Mivex::InitializationComplete());
    EXPECT_FALSE(Mivex::instance);
    // Ending the run must also leave this flag false; if it stayed true, the next run could not
    // create its facade.
    EXPECT_FALSE(Mivex::wasDestroyed);
    EXPECT_FALSE(SDKManager::instance);
    // A subscriber left over from the first run would be called in the second, when what it refers
    // to may be gone.
    EXPECT_EQ(Mivex::InitializationStartEvent.count(), 0u);
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}});
    EXPECT_NE(facade(), nullptr);
    // Nothing has been answered and no frame has run since this Boot, so a true here could only
    // come from the first run.
    EXPECT_FALSE(Mivex::InitializationComplete());
}

}  // namespace
}  // namespace startup_test
