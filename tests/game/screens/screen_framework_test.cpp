/*
 * Checks how a screen moves between hidden, showing, shown and hiding, and when its callbacks run
 * or are dropped. The fixture writes a screen template as JSON into an in-memory file map, which a
 * content provider serves, so the screens are instantiated through the same content path as
 * authored ones. Tests then call Show, Hide or HideInstant and step the world past or short of the
 * half-second animations. A last test, which needs no template, raises the remote configuration
 * event on an element that depends on the review mode.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "game/screens/AndroidSpecificUI.h"
#include "game/screens/UIBaseScreen.h"
#include "game/screens/UIBaseScreenEx.h"
#include "sdk/core/RemoteParameters.h"
#include "sdk/core/SDKManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using game::UIBaseScreen;
using nlohmann::json;
using testing_support::LogCapture;
using testing_support::StepSeconds;
using State = UIBaseScreen::ScreenState;

namespace {

// Scales the panel evenly in x and y and leaves z at 1. Equal ends with a duration of 0, as "Idle"
// uses, make a pose that holds the panel at full size instead of a movement.
json Track(float from, float to, float duration) {
    return {{"target", "Panel"},
            {"property", "Scale"},
            {"from", {from, from, 1, 0}},
            {"to", {to, to, 1, 0}},
            {"duration", duration}};
}

// A screen as the scene authors one: the holder with its animator (half-second "Show" and "Hide"), the panel
// authored active with a button on it and one switched off, and two scene objects beside it.
json ScreenTemplate(const std::string& type, bool startHidden, bool animator) {
    // Built as an explicit JSON array, so that the animator and the screen can be appended to it.
    // The order puts the animator ahead of the screen component that plays its states.
    json components = json::array({{{"type", "RectTransform"}}});
    if (animator)
        components.push_back({{"type", "Animator"},
                              {"defaultState", "Idle"},
                              {"states",
                               {{{"name", "Show"}, {"tracks", {Track(0, 1, 0.5f)}}},
                                {{"name", "Hide"}, {"tracks", {Track(1, 0, 0.5f)}}},
                                {{"name", "Idle"}, {"tracks", {Track(1, 1, 0)}}}}}});
    json screen = {{"type", type}, {"panel", "Panel"}, {"startHidden", startHidden}};
    // The object lists are written only for the extended type; they name siblings of the panel,
    // not its children, so switching the panel alone leaves them as they are.
    if (type == "UIBaseScreenEx") {
        screen["sceneObjects"] = {"With Panel"};
        screen["inverseSceneObjects"] = {"Without Panel"};
    }
    components.push_back(screen);
    // Makes a childless object. The button is optional, since the two scene objects need only to
    // be switched on and off.
    auto leaf = [](const char* name, bool active, bool button) {
        json n = {{"name", name}, {"active", active}, {"components", {{{"type", "RectTransform"}}}}};
        if (button) n["components"].push_back({{"type", "Button"}});
        return n;
    };
    return {{"name", "Screen"},
            {"components", components},
            {"children",
             {{{"name", "Panel"},
               {"components", {{{"type", "RectTransform"}}}},
               {"children", {leaf("OK", true, true), leaf("Later", false, true)}}},
              leaf("With Panel", true, false),
              leaf("Without Panel", true, false)}}};
}

// The world and the file map belong to one test, while the content cache, the issue list and the
// providers are shared by the process. SetUp and TearDown therefore register, clear and remove
// what would otherwise reach the next test.
struct ScreenFixture : ::testing::Test {
    World world;
    int provider = 0;
    // The transparent comparison lets the provider look up a string_view without building a string
    // for it.
    std::map<std::string, std::string, std::less<>> files;
    GameObject* root = nullptr;

    void SetUp() override {
        // The lambda holds the fixture's address and reads the map at the time of each request, so
        // files added later by Build are found. It has to be removed before the fixture goes away.
        provider = Content::AddProvider([this](std::string_view path) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        // Templates cached by an earlier test would hide the ones served here, and old issues
        // would fail the check in Build.
        Content::ClearCache();
        Content::ClearIssues();
        world.Step(1.0 / 60);
    }
    void TearDown() override {
        // The id kept from SetUp removes this provider alone; clearing the cache afterwards drops
        // the templates it had served.
        Content::RemoveProvider(provider);
        Content::ClearCache();
    }

    template <class T = UIBaseScreen>
    T* Build(bool startHidden = true, bool animator = true, const std::string& type = "UIBaseScreen") {
        // The name spells out the variant, for example
        // "screens_test/UIBaseScreen_hidden_animated", so two variants built in one test never
        // share a cached template. T and the type string are given separately and have to agree,
        // or the lookup at the end finds no such component.
        const std::string name =
            "screens_test/" + type + (startHidden ? "_hidden" : "_shown") + (animator ? "_animated" : "_still");
        files[name + ".json"] = ScreenTemplate(type, startHidden, animator).dump();
        root = Content::Instantiate(world, name);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(Content::Issues().empty()) << Content::Issues().front().message;
        return root ? root->GetComponent<T>() : nullptr;
    }
    // A descendant of the screen by name, active or not.
    GameObject* FindInactive(const char* name) const { return FindBelow(root->transform(), name); }
    // Searches depth first through the transforms, which also reaches objects that are switched
    // off, and returns the first match. The start itself is not compared; null means that no
    // descendant has the name.
    static GameObject* FindBelow(Transform& t, const char* name) {
        for (Transform* child : t.children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (GameObject* g = FindBelow(*child, name)) return g;
        }
        return nullptr;
    }
};

TEST_F(ScreenFixture, ScreensStartHiddenWithoutAnimationOrShowingWhenAuthoredSo) {
    UIBaseScreen* hidden = Build(true);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->screenState(), State::Hidden);
    // A screen that starts hidden must not pass through "Hide": its animator rests in "Idle" from
    // the beginning.
    EXPECT_EQ(hidden->anim->currentState(), "Idle");
    StepSeconds(world, 1);
    EXPECT_FALSE(hidden->isVisible());
    // The first screen is removed and the world stepped before the second is built, so only one is
    // alive at a time.
    world.Destroy(root);
    world.Step(1.0 / 60);

    UIBaseScreen* shown = Build(false);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    // Authored as showing, it still plays its animation first and counts as shown only once the
    // half second is over.
    EXPECT_EQ(shown->anim->currentState(), "Show");
    EXPECT_EQ(shown->screenState(), State::Showing);
    StepSeconds(world, 0.6);
    EXPECT_EQ(shown->screenState(), State::Shown);
}

TEST_F(ScreenFixture, ShowRunsItsCallbackOnceWhenTheShowAnimationEnds) {
    UIBaseScreen* screen = Build();
    int shows = 0;
    screen->Show([&] { ++shows; });
    EXPECT_TRUE(screen->isVisible()) << "the panel is on at once";
    EXPECT_EQ(screen->screenState(), State::Showing);
    // 0.4 seconds fall short of the half-second animation and 0.2 more pass it, which brackets the
    // moment of the callback.
    StepSeconds(world, 0.4);
    EXPECT_EQ(shows, 0);
    StepSeconds(world, 0.2);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(screen->screenState(), State::Shown);
    screen->Show();  // a second show restarts the animation; the callback has run already
    StepSeconds(world, 0.6);
    EXPECT_EQ(shows, 1);
}

TEST_F(ScreenFixture, HideRunsItsCallbackOnceAfterThePanelIsOff) {
    UIBaseScreen* screen = Build();
    screen->Show();
    StepSeconds(world, 0.6);
    int hides = 0;
    bool panelOffInCallback = false;
    screen->Hide([&] {
        ++hides;
        // Visibility is read inside the callback, because a check made after the step could not
        // tell whether the panel went off before or after the call.
        panelOffInCallback = !screen->isVisible();
    });
    EXPECT_EQ(screen->screenState(), State::Hiding);
    StepSeconds(world, 0.3);
    EXPECT_TRUE(screen->isVisible()) << "the panel stays on while it hides";
    StepSeconds(world, 0.3);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(panelOffInCallback);
    EXPECT_EQ(screen->screenState(), State::Hidden);
    // Hiding an already hidden screen without a callback must not bring back the one that was used
    // up.
    screen->Hide();
    StepSeconds(world, 0.6);
    EXPECT_EQ(hides, 1) << "a later plain Hide does not run it again";
}

// Each callback is interrupted 0.2 seconds into its animation, first the one for showing, then the
// one for hiding. A full show and hide follow, so a callback merely postponed would be counted by
// the end.
TEST_F(ScreenFixture, HideInstantDropsThePendingShowAndHideCallbacks) {
    UIBaseScreen* screen = Build();
    int shows = 0, hides = 0;
    screen->Show([&] { ++shows; });
    StepSeconds(world, 0.2);
    screen->HideInstant();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->screenState(), State::Hidden);
    EXPECT_EQ(screen->anim->currentState(), "Idle");

    // This show carries no callback, so the earlier one would run here if HideInstant had kept it.
    screen->Show();
    StepSeconds(world, 0.6);
    screen->Hide([&] { ++hides; });
    StepSeconds(world, 0.2);
    screen->HideInstant();
    // Neither callback may run later: not at the end of a later animation, nor at the next Show.
    screen->Show();
    StepSeconds(world, 0.6);
    screen->Hide();
    StepSeconds(world, 0.6);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(hides, 0);
}

// The second Show arrives while the first is still animating, and the text records order as well
// as count: running both would give "firstsecond".
TEST_F(ScreenFixture, ACallbackGivenAgainReplacesOneThatHasNotRun) {
    UIBaseScreen* screen = Build();
    std::string ran;
    screen->Show([&] { ran += "first"; });
    StepSeconds(world, 0.2);
    screen->Show([&] { ran += "second"; });
    StepSeconds(world, 0.6);
    EXPECT_EQ(ran, "second");
}

TEST_F(ScreenFixture, OnlyButtonsActiveAtCreationAreSwitchedTogether) {
    UIBaseScreen* screen = Build();
    ui::Button* ok = FindInactive("OK")->GetComponent<ui::Button>();
    ui::Button* later = FindInactive("Later")->GetComponent<ui::Button>();
    // "Later" is authored inactive and so is not collected; its interactable flag has to survive
    // EnableButtons(false) untouched.
    ASSERT_EQ(screen->_buttons.size(), 1u);
    EXPECT_EQ(screen->_buttons[0].get(), ok);
    screen->EnableButtons(false);
    EXPECT_FALSE(ok->interactable);
    EXPECT_TRUE(later->interactable);
    screen->EnableButtons(true);
    EXPECT_TRUE(ok->interactable);
}

// With no animation to wait for, Show reaches Shown immediately but does not run its callback,
// whereas Hide does both its steps within the call.
TEST_F(ScreenFixture, WithoutAnAnimatorHideTurnsThePanelOffAndCallsBackAtOnce) {
    UIBaseScreen* screen = Build(true, false);
    ASSERT_TRUE(screen);
    int shows = 0, hides = 0;
    screen->Show([&] { ++shows; });
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->screenState(), State::Shown);
    // Capturing starts after Show, so the message found below can only come from Hide.
    LogCapture log;
    screen->Hide([&] { ++hides; });
    EXPECT_FALSE(screen->isVisible()) << "a revive must not leave the fail screen over the game";
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(log.Contains("no \"Hide\" animation"));
    EXPECT_EQ(shows, 0);
}

// The two lists move in opposite directions: one follows the panel, the other is on while the
// panel is off. At creation only the first is adjusted, and the second keeps its authored state.
TEST_F(ScreenFixture, SceneObjectsComeAndGoWithThePanel) {
    auto* screen = Build<game::UIBaseScreenEx>(true, true, "UIBaseScreenEx");
    ASSERT_TRUE(screen);
    GameObject* with = FindInactive("With Panel");
    GameObject* without = FindInactive("Without Panel");
    EXPECT_FALSE(with->activeSelf()) << "hidden with the panel at creation";
    EXPECT_TRUE(without->activeSelf()) << "left as authored";
    screen->Show();
    EXPECT_TRUE(with->activeSelf());
    EXPECT_FALSE(without->activeSelf());
    screen->Hide();
    StepSeconds(world, 0.3);
    EXPECT_TRUE(with->activeSelf()) << "until the hide animation ends";
    StepSeconds(world, 0.3);
    EXPECT_FALSE(with->activeSelf());
    EXPECT_TRUE(without->activeSelf());
    screen->Show();
    // Showing has just swapped the objects; the instant hide takes the panel off without swapping
    // them back, unlike a hide that plays to its end.
    screen->HideInstant();
    EXPECT_TRUE(with->activeSelf()) << "HideInstant leaves them";
    EXPECT_FALSE(without->activeSelf());
}

TEST(AndroidSpecificUI, HidesTheElementWhenTheConfigurationArrivesUnlessInReviewMode) {
    for (const bool review : {false, true}) {
        World world;
        // The flag is static and outlives the world, so it is set before the element exists and
        // put back to false at the end of each pass.
        Zentari::HyperCasual::SDKManager::reviewMode = review;
        GameObject* element = world.CreateObject("Review Only");
        element->AddComponent<game::AndroidSpecificUI>();
        LogCapture log;
        world.Step(1.0 / 60);
        EXPECT_TRUE(element->activeSelf()) << "review " << review << ": nothing is known before the configuration";
        StepSeconds(world, 1);
        // The configuration arrives after the element has started.
        SDKManager::RemoteParameters::onRemoteConfigFetched.Raise();
        // Outside review mode the element goes off and the check is logged as False; in review
        // mode it stays on and that line must be absent.
        EXPECT_EQ(element->activeSelf(), review);
        EXPECT_EQ(log.Contains("Checking Review Mode: False"), !review);
        Zentari::HyperCasual::SDKManager::reviewMode = false;
    }
    // The event is shared by the process, so its subscribers are cleared before another test can
    // raise it.
    SDKManager::RemoteParameters::onRemoteConfigFetched.Clear();
}

}  // namespace
