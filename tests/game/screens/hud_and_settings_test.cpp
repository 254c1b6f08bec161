/*
 * Tests several screens by driving their components directly in small worlds and checking what a
 * player would get: group opacity, sound and haptics, button availability, the rating prompt and
 * the legal links. Cases that depend on references build an inactive holder, set the component's
 * fields and then activate it, so it wakes with everything assigned. Time moves through stepped
 * frames, and the rating prompt also reads a clock that the test shifts by hand. Settings, events,
 * the advert script and the link launcher are shared by the whole process, so every setup resets
 * that state before building its objects.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fx/Audio.h"
#include "engine/fx/Haptics.h"
#include "engine/ui/Canvas.h"
#include "framework/config/CoreService.h"
#include "framework/host/Core.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "game/level/UIManager.h"
#include "game/screens/UIMuteButton.h"
#include "game/screens/UIRVButton.h"
#include "game/screens/UIRatingScreen.h"
#include "game/screens/UISettingsScreen.h"
#include "game/screens/UiHud.h"
#include "game/world/C_HapticTouch.h"
#include "game/world/SoundControl.h"
#include "platform/LinkOpener.h"
#include "platform/RemoteConfigBridge.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/AndroidFirebaseRemoteConfigService.h"
#include "sdk/core/RemoteParameters.h"
#include "tests/game/level/GameTestScene.h"
#include "tests/support/TempDir.h"

using engine::ui::CanvasGroup;
using game::UiHud;
using game::UIRatingScreen;
using testing_support::StepSeconds;

namespace {

// Four canvas groups under one holder, with the UiHud that fades them. The pointers refer to
// objects created in world, so they must not be used after this struct is gone.
struct Hud {
    engine::World world;
    UiHud* hud = nullptr;
    CanvasGroup *shop = nullptr, *level = nullptr, *money = nullptr, *lives = nullptr;

    Hud() {
        game_test::ResetProcessState();
        engine::GameObject* holder = world.CreateObject("HUD");
        holder->SetActive(false);
        const auto group = [&](const char* name) {
            return world.CreateObject(name, &holder->transform())->AddComponent<CanvasGroup>();
        };
        shop = group("Shop");
        level = group("Level");
        money = group("Money");
        lives = group("Lives");
        hud = holder->AddComponent<UiHud>();
        hud->shopButton = shop;
        hud->levelDisplay = level;
        hud->moneyDisplay = money;
        hud->livesDisplay = lives;
        holder->SetActive(true);
    }
    // The order is shop, level, money, lives. The expected vectors in the test rely on it: the
    // first three fade together and the last one is their counterpart.
    std::vector<float> Alphas() const { return {shop->alpha, level->alpha, money->alpha, lives->alpha}; }
};

TEST(HudGroups, FadeInAtTheStartAndSwapForTheLivesAtTheFirstTouchOfTheWheel) {
    Hud h;
    EXPECT_EQ(h.Alphas(), (std::vector<float>{0, 0, 0, 0}));
    game::UIManager::onGameStarted.Raise();
    StepSeconds(h.world, 0.5);
    EXPECT_NEAR(h.shop->alpha, 0.5f, 0.03f) << "linear over one second";
    EXPECT_TRUE(h.shop->interactable);
    StepSeconds(h.world, 0.6);
    EXPECT_EQ(h.Alphas(), (std::vector<float>{1, 1, 1, 0}));

    game::UIManager::onWheelPressed.Raise();
    // Input is cut off as soon as the wheel is touched, before a frame has passed, while the alpha
    // still needs its second to reach 0.
    EXPECT_FALSE(h.shop->interactable);
    StepSeconds(h.world, 1.1);
    EXPECT_EQ(h.Alphas(), (std::vector<float>{0, 0, 0, 1}));

    // A revive starts the run again (the game-started event comes once more, here twice): the main groups come
    // back, and only the first touch of the wheel swaps them, once.
    game::UIManager::onGameStarted.Raise();
    game::UIManager::onGameStarted.Raise();
    StepSeconds(h.world, 1.1);
    EXPECT_EQ(h.Alphas(), (std::vector<float>{1, 1, 1, 1})) << "the lives stay in view";
    game::UIManager::onWheelPressed.Raise();
    StepSeconds(h.world, 0.5);
    game::UIManager::onWheelPressed.Raise();  // the second touch does not restart the fade
    StepSeconds(h.world, 0.1);
    EXPECT_NEAR(h.shop->alpha, 0.4f, 0.05f);
    // Together with the 0.5 s and 0.1 s above this makes 1.2 s since the first touch, enough for a
    // one-second fade. Had the second touch begun a new one, just 0.7 s of it would have passed
    // and the groups would still be partly visible.
    StepSeconds(h.world, 0.6);
    EXPECT_EQ(h.Alphas(), (std::vector<float>{0, 0, 0, 1}));
}

TEST(Toggles, SoundFollowsTheToggleAtOnceAndHapticsAreHonoured) {
    engine::World world;
    game_test::ResetProcessState();
    engine::GameObject* camera = world.CreateObject("Camera");
    auto* listener = camera->AddComponent<engine::AudioListener>();
    world.CreateObject("Sound Control")->AddComponent<game::SoundControl>();
    auto* mute = world.CreateObject("Mute")->AddComponent<game::UIMuteButton>();
    world.Step(1.0 / 60);
    int raised = 0;
    auto sub = game::UIMuteButton::onSoundChanged.Subscribe([&] { ++raised; });
    mute->ToggleSound();
    EXPECT_FALSE(listener->enabled()) << "muted at once, not at the next scene load";
    mute->ToggleSound();
    EXPECT_TRUE(listener->enabled());
    // The default of -1 tells a missing key from a stored 0, so the check proves that the second
    // toggle wrote its value.
    EXPECT_EQ(engine::Settings::Get().GetInt("sound_enabled", -1), 1);
    EXPECT_EQ(raised, 2);

    auto* haptics = world.CreateObject("Haptics")->AddComponent<game::UIHapticsButton>();
    engine::HapticsSystem& device = engine::HapticsSystem::Of(world);
    // Drops whatever was recorded before, so the counts below cover just the two WinVibration
    // calls: none while switched off, one after switching back on.
    device.ClearEvents();
    haptics->ToggleHaptics();
    game::C_HapticTouch::WinVibration();
    EXPECT_TRUE(device.events().empty()) << "switched off: nothing is sent";
    haptics->ToggleHaptics();
    game::C_HapticTouch::WinVibration();
    EXPECT_EQ(device.events().size(), 1u);
}

TEST(RewardedButtons, EachPollsOnItsOwnSoStoppingOneLeavesTheOther) {
    engine::World world;
    game_test::ResetProcessState();
    // No advert is available at first, which makes both buttons start out disabled and polling.
    SDKManager::Ads::SetScript(SDKManager::AdVariant::RV_SHOP_UNLOCK, {.available = false});
    const auto make = [&](const char* name) {
        engine::GameObject* g = world.CreateObject(name);
        // The Button sits on a child and exists before UIRVButton is added. Nothing here assigns
        // the button field, so the component has to find the child by itself.
        world.CreateObject("Button", &g->transform())->AddComponent<engine::ui::Button>();
        return g->AddComponent<game::UIRVButton>();
    };
    game::UIRVButton* a = make("A");
    game::UIRVButton* b = make("B");
    a->SetStateButton(true, true);
    b->SetStateButton(true, true);
    EXPECT_FALSE(a->button->interactable);
    EXPECT_NE(a->pollId(), b->pollId());
    a->SetStateButton(false, false);  // the first stops polling
    SDKManager::Ads::SetScript(SDKManager::AdVariant::RV_SHOP_UNLOCK, {.available = true});
    // Long enough for b to poll again. It finds the advert, enables its button and stops polling,
    // while a, stopped earlier, stays disabled although the same advert is there.
    StepSeconds(world, 1.2);
    EXPECT_TRUE(b->button->interactable) << "the second kept polling and found an advert";
    EXPECT_FALSE(b->polling());
    EXPECT_FALSE(a->button->interactable);
    EXPECT_FALSE(a->polling());
}

// The prompt on a scene: the level stored, the remote values fetched, a clock of our own, links recorded.
struct RatingScene {
    // Declared first and so destroyed last: the content and data folders of the core lie inside
    // this directory.
    testing_support::TempDir dir{"tp-rating"};
    std::unique_ptr<Talvex::Core> core;
    std::shared_ptr<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService> remote;
    std::unique_ptr<engine::World> worldHolder;
    engine::World* world = nullptr;
    UIRatingScreen* screen = nullptr;
    std::vector<engine::GameObject*> stars;
    std::vector<std::vector<std::string>> opened;
    // Read by the prompt through UIRatingScreen::clock. A test moves time by adding to it, and
    // stepping the world leaves it unchanged.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();

    // The values stand in for the remote configuration. The order matters: the defaults file is
    // written before the bridge is configured, the service is registered before the core is
    // attached, and the fetch comes after the services have started.
    explicit RatingScene(int storedLevel, const nlohmann::json& values = nlohmann::json::object()) {
        game_test::ResetProcessState();
        core = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir / "content", .data = dir / "data"}, .persistentSettings = false});
        const auto defaults = dir / "content" / "config" / "remote_defaults.json";
        std::filesystem::create_directories(defaults.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the bridge is pointed at it.
        std::ofstream(defaults) << values.dump();
        // With no address and no cache file given, the defaults file is the one source named for
        // the values.
        platform::RemoteConfigBridge::Configure({.url = "", .cacheFile = {}, .defaultsFile = defaults, .clock = {}});
        remote = std::make_shared<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService>();
        core->services()
            .Register<Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService,
                      Talvex::Firebase::IFirebaseRemoteConfigService>(remote);
        worldHolder = std::make_unique<engine::World>();
        world = worldHolder.get();
        core->Attach(*world);
        SDKManager::RemoteParameters::Init();
        testing_support::StepFrames(*world, 2);  // the host starts its services
        remote->FetchRemoteConfig();
        testing_support::StepFrames(*world, 2);
        engine::Settings::Get().SetInt("Level", storedLevel);
        // The clock and the launcher below both capture this, so the object must stay where it was
        // built, and the destructor has to remove them.
        UIRatingScreen::clock = [this] { return now; };
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& args) {
            opened.push_back(args);
            // Reports the link as opened without starting anything. The recorded arguments are
            // what the tests check.
            return true;
        });
    }
    // The two process-wide hooks go first because they point into this object. The world is then
    // destroyed before the service and the core it was attached to.
    ~RatingScene() {
        platform::LinkOpener::SetLauncher({});
        UIRatingScreen::clock = nullptr;
        worldHolder.reset();
        remote.reset();
        core.reset();
    }
    // Plays the part of a scene load by adding a fresh prompt, which decides on waking whether to
    // show. Call it again after changing the clock or the settings. The screen and stars members
    // then refer to the newest prompt.
    void Load() {
        stars.clear();
        engine::GameObject* holder = world->CreateObject("Rating");
        engine::GameObject* panel = world->CreateObject("Panel", &holder->transform());
        holder->SetActive(false);
        screen = holder->AddComponent<UIRatingScreen>();
        screen->panel = panel;
        screen->googlePlayID = "com.example.game";
        for (int i = 0; i < 5; ++i) {
            stars.push_back(world->CreateObject("Lit", &panel->transform()));
            stars.back()->SetActive(false);
            screen->filledStars.emplace_back(stars.back());
        }
        holder->SetActive(true);
    }
    // Counts each star's own active flag, so the result does not depend on whether the panel
    // around them is visible.
    int Lit() const {
        int n = 0;
        for (engine::GameObject* s : stars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST(RatingPrompt, ShowsFromTheFifthLevelUnlessRatedOrRemindedLater) {
    // The stored level counts from zero, so 4 is the fifth level and the first to show the prompt.
    for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{3, false}, {4, true}}) {
        RatingScene s(level);
        s.Load();
        EXPECT_EQ(s.screen->isVisible(), shown) << level;
        EXPECT_EQ(s.Lit(), 0) << "the safe prompt presets no stars";
    }
    {
        RatingScene s(4);
        // Must come before Load, since the prompt makes its decision while it wakes.
        UIRatingScreen::SetHasClickedRate(true);
        s.Load();
        EXPECT_FALSE(s.screen->isVisible()) << "never again after a rate press";
    }
    RatingScene s(9);
    s.Load();
    s.screen->OnClickLater();
    s.now += std::chrono::hours(23);
    s.Load();
    EXPECT_FALSE(s.screen->isVisible()) << "not within 24 hours of Later";
    // 23 + 2 = 25 hours after Later, so the 24-hour pause is over.
    s.now += std::chrono::hours(2);
    s.Load();
    EXPECT_TRUE(s.screen->isVisible());
}

TEST(RatingPrompt, TheReminderIsStoredInTicksAndAnUnreadableOneIsDue) {
    RatingScene s(9);
    // Fixing the clock to a known midnight lets the tick value be compared with a constant.
    s.now = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
    const std::int64_t ticks = UIRatingScreen::NowTicks();
    // 2026-01-01 00:00 UTC, with the local offset added.
    const std::int64_t utcTicks = 639'028'224'000'000'000;
    // The machine's time zone is unknown, so the difference is only bounded: whole minutes, and at
    // most 14 hours either way.
    EXPECT_EQ((ticks - utcTicks) % (60 * UIRatingScreen::kTicksPerSecond), 0);
    EXPECT_LE(std::abs(ticks - utcTicks), 14 * 3600 * UIRatingScreen::kTicksPerSecond);
    s.Load();
    s.screen->OnClickLater();
    EXPECT_EQ(engine::Settings::Get().GetString("rate_reminder", ""),
              std::to_string(ticks + 86400 * UIRatingScreen::kTicksPerSecond));

    // A number followed by text and a number too large for 64 bits must be refused as a whole, not
    // read in part or clamped. A clamped value would lie far in the future and silence the prompt.
    for (const char* stored : {"garbage", "", "12abc", "99999999999999999999999"}) {
        engine::Settings::Get().SetString("rate_reminder", stored);
        EXPECT_EQ(UIRatingScreen::nextReminderTime(), 0) << stored;
        s.Load();
        EXPECT_TRUE(s.screen->isVisible()) << stored << ": due";
    }
}

TEST(RatingPrompt, LowRatingsStayOffTheStoreWhenFiltering) {
    // With the filter value at 3, a rating has to be above it to reach the store: three stars stay
    // back and four go through.
    for (const auto& [stars, store] : std::vector<std::pair<int, bool>>{{3, false}, {4, true}}) {
        RatingScene s(9, {{"filtering_ratings", "true"}, {"rating_filter_value", "3"}});
        s.Load();
        // Stars are indexed from zero, so a rating of 3 clicks index 2 and lights three stars.
        s.screen->OnClickStar(stars - 1);
        EXPECT_EQ(s.Lit(), stars);
        s.screen->OnClickRate();
        // The rating counts as given even when the store was not opened, so a low rating also ends
        // the prompting.
        EXPECT_TRUE(UIRatingScreen::hasClickedRate());
        // Asserted, not just expected, because the next check reads opened[0].
        ASSERT_EQ(s.opened.size(), store ? 1u : 0u) << stars;
        if (store) {
            EXPECT_EQ(s.opened[0].back(), "market://details?id=com.example.game");
        }
    }
    RatingScene s(9, {{"RATEME_VERSION", "2"}});
    s.Load();
    EXPECT_EQ(s.Lit(), 5) << "the other version presets five stars";
}

}  // namespace

namespace {

// Serves whatever links the test puts in the two public strings, which lets one valid and one
// unusable address be tried on the same screen.
class FakeMetadata : public Talvex::ICoreServiceBase, public Talvex::Metadata::IApplicationMetadataService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    std::string privacy, terms;
    std::string StoreApplicationIdentifier() const override { return "com.example.game"; }
    std::string GetPrivacyPolicyUrl() const override { return privacy; }
    std::string GetTermsOfServiceUrl() const override { return terms; }
};

TEST(SettingsScreen, OpensTheLegalLinksOfTheMetadataServiceAsWebLinksOnly) {
    game_test::ResetProcessState();
    testing_support::TempDir dir{"tp-settings"};
    Talvex::Core core(Talvex::HostOptions{.folders = {.content = dir / "content", .data = dir / "data"},
                                          .persistentSettings = false});
    auto metadata = std::make_shared<FakeMetadata>();
    metadata->privacy = "https://example.com/privacy";
    metadata->terms = "file:///etc/passwd";  // configuration gone wrong: not a web address
    core.services().Register<FakeMetadata, Talvex::Metadata::IApplicationMetadataService>(metadata);
    engine::World world;
    core.Attach(world);
    std::vector<std::vector<std::string>> opened;
    platform::LinkOpener::SetLauncher([&](const std::vector<std::string>& args) {
        opened.push_back(args);
        return true;
    });
    engine::GameObject* holder = world.CreateObject("Settings");
    holder->SetActive(false);
    auto* settings = holder->AddComponent<game::UISettingsScreen>();
    settings->panel = world.CreateObject("Panel", &holder->transform());
    holder->SetActive(true);
    testing_support::StepFrames(world, 2);

    settings->OnPrivacyPolicyClicked();
    // Capture starts after the privacy click, so the message looked for below comes from the terms
    // click.
    testing_support::LogCapture log;
    settings->OnTermsOfUseClicked();
    // Two clicks but one launch: the file address was stopped before it reached the launcher.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].back(), "https://example.com/privacy");
    EXPECT_TRUE(log.Contains("terms-of-use link was not opened"));

    settings->ShowConsent();  // no consent service here
    EXPECT_TRUE(log.Contains("Error - ShowConsent"));
    // The launcher holds a reference to the local vector opened, so it has to be removed before
    // this test returns.
    platform::LinkOpener::SetLauncher({});
}

}  // namespace
