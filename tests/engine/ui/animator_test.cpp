/*
 * Steps a headless world and reads back a panel's scale, its alpha and the counters of a small
 * Screen component to check how Animator plays states. AnimatorTest builds its states in code,
 * while ScreenFromContent writes scene JSON into a temporary folder and lets Content build a
 * similar screen from names alone. Screen serves both: it is registered before main runs, and
 * animator events and button clicks find its methods by string. Content keeps its root, cache and
 * issues in static state, so that fixture sets them afresh for each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentAction.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace engine::ui;

namespace animator_test {

// Stands for a game screen: operations named by content.
struct Screen : Component {
    int shown = 0, hidden = 0, stars = 0;
    void OnShowFinished() { ++shown; }
    void OnHideFinished() {
        ++hidden;
        gameObject().SetActive(false);
    }
    void SetStars(int n) { stars = n; }
};

// Initialising this constant does the registering, type first, and the && chain stops at the first
// failure. Scene JSON and the events below use these strings, so a renamed operation must change
// there too. SetStars takes its int from the action's argument.
const bool registered = RegisterComponent<Screen>("TestScreen").Done() &&
                        RegisterAction<Screen>("OnShowFinished", &Screen::OnShowFinished) &&
                        RegisterAction<Screen>("OnHideFinished", &Screen::OnHideFinished) &&
                        RegisterAction<Screen>("SetStars", &Screen::SetStars);

}  // namespace animator_test

using animator_test::Screen;

class AnimatorTest : public UiFixture {
protected:
    void SetUp() override {
        panel = Element("Panel", canvas, {0, 0}, {400, 400});
        screen = panel->AddComponent<Screen>();
        // The animator sits on a child of the panel it animates, so a test can deactivate the
        // animator alone, while deactivating the panel takes the animator with it.
        anim = world.CreateObject("Animated", &panel->transform())->AddComponent<Animator>();
        // Built before Awake, as content would.
        AnimatorState show{"Show"};
        // Scale waits 0.25 s and then goes from 0 to 1 over 0.5 s, so it is halfway at 0.5 s and
        // done at 0.75 s.
        show.tracks.push_back(
            {Ref<GameObject>(panel), AnimProperty::Scale, {0, 0, 1, 0}, {1, 1, 1, 0}, false, 0.25f, 0.5f});
        // A time of -1 puts the event at the end of the state.
        show.events.push_back({-1, {Ref<GameObject>(panel), "", "OnShowFinished", {}}});
        show.next = "Idle";
        AnimatorState hide{"Hide"};
        hide.tracks.push_back(
            {Ref<GameObject>(panel), AnimProperty::Alpha, {1, 0, 0, 0}, {0, 0, 0, 0}, false, 0, 0.25f});
        hide.events.push_back({-1, {Ref<GameObject>(panel), "", "OnHideFinished", {}}});
        AnimatorState idle{"Idle"};
        anim->states = {show, hide, idle};
    }
    GameObject* panel = nullptr;
    Screen* screen = nullptr;
    Animator* anim = nullptr;
    float scale() const { return panel->transform().localScale().x; }
};

TEST_F(AnimatorTest, PlayStartsFromTheBeginningAndEndEventsRunOnce) {
    ASSERT_TRUE(anim->Play("Show"));
    EXPECT_FLOAT_EQ(scale(), 0);  // the first pose at once, during the delay too
    testing_support::StepSeconds(world, 0.5);
    EXPECT_NEAR(scale(), 0.5f, 0.05f);
    anim->Play("Show");  // a second play restarts
    EXPECT_FLOAT_EQ(scale(), 0);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);
    testing_support::StepSeconds(world, 0.8);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_EQ(screen->shown, 1);
    EXPECT_EQ(anim->currentState(), "Idle");  // followed by its next state
    testing_support::StepSeconds(world, 1);
    EXPECT_EQ(screen->shown, 1);
    EXPECT_FALSE(anim->Play("Nope"));
}

TEST_F(AnimatorTest, NoProgressWhileInactive) {
    anim->Play("Show");
    testing_support::StepSeconds(world, 0.5);
    const float before = anim->stateTime();
    anim->gameObject().SetActive(false);
    testing_support::StepSeconds(world, 2);
    EXPECT_FLOAT_EQ(anim->stateTime(), before);
    EXPECT_EQ(screen->shown, 0);
    anim->gameObject().SetActive(true);
    // The 0.5 s before the pause and the 0.5 s after it make 1 s, past the end at 0.75 s. Neither
    // half would reach it alone, so the event also shows that the earlier progress was kept.
    testing_support::StepSeconds(world, 0.5);
    EXPECT_EQ(screen->shown, 1);
}

TEST_F(AnimatorTest, AnEndEventThatDeactivatesItsPanelStopsTheAnimator) {
    anim->Play("Hide");
    // Hide lasts 0.25 s, so half of this time passes after its event has switched the panel off; a
    // second run would show in the count.
    testing_support::StepSeconds(world, 0.5);
    EXPECT_EQ(screen->hidden, 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->GetComponent<Image>()->color.a, 0);
}

TEST_F(AnimatorTest, BoolParametersDriveTheirLayer) {
    anim->layers = {{"Toggle", "open", "Show", "Hide", ""}};
    anim->Awake();  // layers are read when the animator wakes
    anim->SetBool("open", true);
    EXPECT_EQ(anim->currentState(1), "Show");
    anim->SetBool("open", true);  // no change: no restart
    testing_support::StepSeconds(world, 0.1);
    EXPECT_GT(anim->stateTime(1), 0);
    anim->SetBool("open", false);
    EXPECT_EQ(anim->currentState(1), "Hide");
    EXPECT_FALSE(anim->GetBool("open"));
}

// ---------------------------------------------------------------- a screen from data

class ScreenFromContent : public UiFixture {
protected:
    void SetUp() override {
        Content::SetRoot(dir_.path());
        Content::ClearIssues();
        Content::ClearCache();
    }
    void TearDown() override {
        Content::SetRoot("");
        Content::ClearIssues();
    }
    // Creates the parent folder first, since an ofstream does not. The temporary stream closes
    // with its statement, so the text is written before the cache is cleared.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_.path() / name).parent_path());
        std::ofstream(dir_.path() / name) << text;
        Content::ClearCache();
    }
    testing_support::TempDir dir_;
};

TEST_F(ScreenFromContent, BuildsAWorkingScreenWithoutEngineCode) {
    Write("scenes/menu.json", R"({ "objects": [
      { "name": "UI", "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ],
        "children": [
          { "name": "Rating", "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "type": "Image", "color": "#202020CC", "sprite": "ui/panel" },
              { "type": "CanvasGroup", "alpha": 1 },
              { "type": "TestScreen" },
              { "type": "Animator", "defaultState": "Show", "states": [
                  { "name": "Show", "next": "Idle",
                    "tracks": [ { "property": "Scale", "from": [0, 0, 1, 0], "to": [1, 1, 1, 0], "duration": 0.3, "ease": "OutBack" },
                                { "property": "Fade", "from": [0, 0, 0, 0], "to": [1, 0, 0, 0], "duration": 0.2 } ],
                    "events": [ { "action": { "component": "TestScreen", "method": "OnShowFinished" } } ] },
                  { "name": "Idle" } ] } ],
            "children": [
              { "name": "Star3", "components": [
                  { "type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [120, 120] },
                  { "type": "Image", "sprite": "ui/star" },
                  { "type": "Button", "onClick": [ { "target": "UI/Rating", "method": "SetStars", "argument": 3 } ] } ] },
              { "name": "Close", "components": [
                  { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -60], "sizeDelta": [80, 80] },
                  { "type": "Image" },
                  { "type": "Button", "onClick": [ { "target": "UI/Rating", "method": "SetActive", "argument": false } ] } ] },
              { "name": "Title", "components": [
                  { "type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [800, 100] },
                  { "type": "Text", "text": "Rate us \u221e", "fontSize": 48, "alignment": "MiddleCenter", "raycastTarget": false } ] }
            ] } ] } ] })");
    ASSERT_TRUE(Content::BuildScene(world, "scenes/menu"));
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(Content::Issues().empty()) << Content::Issues().front().message;
    GameObject* rating = world.Find("UI/Rating");
    ASSERT_NE(rating, nullptr);
    auto* screen = rating->GetComponent<Screen>();

    // defaultState starts Show without a Play call, and its longest track lasts 0.3 s. OutBack
    // overshoots on the way, yet the scale must settle on 1.
    testing_support::StepSeconds(world, 0.5);
    EXPECT_EQ(screen->shown, 1);
    EXPECT_FLOAT_EQ(rating->transform().localScale().x, 1);

    Tap({960 + 200, 540});
    EXPECT_EQ(screen->stars, 3);
    const auto items = ui.BuildDrawList();
    // Rating, Star3, Close and Title: a parent comes before its children, siblings keep the file's
    // order, and the canvas itself adds no item.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].text, "Rate us \xe2\x88\x9e");
    EXPECT_EQ(items[3].alignment, TextAnchor::MiddleCenter);

    // Close is anchored to the top right corner (1920, 1080), as y grows upwards, and sits 60
    // units in from both edges.
    Tap({1920 - 60, 1080 - 60});
    EXPECT_FALSE(rating->activeSelf());
}

TEST_F(ScreenFromContent, ReportsActionsThatNameNothing) {
    // Each object holds one mistake: an unknown method, a registered component without that
    // method, and a target path that leads nowhere. The messages must come in the objects' order.
    Write("scenes/bad.json", R"({ "objects": [ { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "B", "components": [ { "type": "Button", "onClick": [
          { "method": "NoSuchOperation" } ] } ] },
      { "name": "C", "components": [ { "type": "Button", "onClick": [
          { "component": "TestScreen", "method": "Fly" } ] } ] },
      { "name": "D", "components": [ { "type": "Slider", "onValueChanged": [ { "target": "UI/Missing", "method": "SetStars" } ] } ] }
    ] } ] })");
    Content::BuildScene(world, "scenes/bad");
    std::vector<std::string> messages;
    for (const auto& i : Content::Issues()) messages.push_back(i.message);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("NoSuchOperation"), std::string::npos);
    EXPECT_NE(messages[1].find("Fly"), std::string::npos);
    EXPECT_NE(messages[2].find("UI/Missing"), std::string::npos);
}

// Scene files name components by these strings, so a dropped or renamed registration fails here. A
// new component has to be added to the list by hand.
TEST(UiContent, EveryUiComponentIsRegistered) {
    for (const char* name :
         {"RectTransform", "Canvas", "CanvasGroup", "Image", "Text", "Button", "Slider", "EventTrigger",
          "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "LayoutElement", "ContentSizeFitter",
          "ScrollRect", "RectMask2D", "Animator", "WorldLabel"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}
