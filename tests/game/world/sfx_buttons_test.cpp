// The button clip: every button of the scene sounds when pressed, whether it
// was there at the start or came later with a screen or a pop-up, and a
// button that outlives the scene is left to whoever made it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/Audio.h"
#include "engine/ui/Button.h"
#include "game/world/SFXManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

class SfxButtons : public ::testing::Test {
protected:
    SfxButtons() {
        early = AddButton("Early");
        GameObject* g = world.CreateObject("SFXManager");
        sfx = g->AddComponent<game::SFXManager>();
        sfx->buttonPressAudio.name = "click";
        backend()->SetClipLength("click", 0.1f);
        StepFrames(world, 1);
    }
    RecordingAudioBackend* backend() { return AudioSystem::Of(world).recording(); }
    ui::Button* AddButton(const char* name, Transform* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<ui::Button>();
    }
    // Presses the button, lets the frame end (the clip is played at its end) and the clip finish.
    int ClicksFrom(ui::Button* button) {
        const auto before = Clicks();
        button->Press();
        StepSeconds(world, 0.2);
        return Clicks() - before;
    }
    int Clicks() {
        int n = 0;
        for (const std::string& clip : backend()->PlayedClips()) n += clip == "click";
        return n;
    }

    World world;
    ui::Button* early = nullptr;
    game::SFXManager* sfx = nullptr;
};

TEST_F(SfxButtons, ButtonsThereAtTheStartOrMadeLaterClick) {
    EXPECT_EQ(ClicksFrom(early), 1);

    // A pop-up built in one frame, pressed in the next.
    GameObject* popup = world.CreateObject("Popup");
    ui::Button* later = AddButton("Later", &popup->transform());
    StepFrames(world, 1);
    EXPECT_EQ(ClicksFrom(later), 1);

    // Made hidden, shown later: heard when shown.
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    ui::Button* shownLater = AddButton("Shown Later", &hidden->transform());
    StepFrames(world, 3);
    hidden->SetActive(true);
    EXPECT_EQ(ClicksFrom(shownLater), 1);

    // Many frames and more objects later, a button still sounds once.
    for (int i = 0; i < 5; ++i) world.CreateObject("Filler");
    StepSeconds(world, 3);
    EXPECT_EQ(ClicksFrom(early), 1);
    EXPECT_EQ(ClicksFrom(later), 1);
}

TEST_F(SfxButtons, AButtonMadeAfterTheNewestObjectWentIsHeard) {
    GameObject* newest = world.CreateObject("Newest");
    StepFrames(world, 1);
    world.Destroy(newest);
    StepFrames(world, 1);
    ui::Button* after = AddButton("After");
    StepFrames(world, 1);
    EXPECT_EQ(ClicksFrom(after), 1);
    EXPECT_EQ(ClicksFrom(early), 1) << "no second listener from looking at the scene again";
}

TEST_F(SfxButtons, AButtonThatOutlivesTheSceneIsNotHooked) {
    GameObject* kept = world.CreateObject("Kept");
    kept->DontDestroyOnLoad();
    ui::Button* persistent = AddButton("Persistent", &kept->transform());
    StepFrames(world, 2);
    EXPECT_EQ(ClicksFrom(persistent), 0);
}

}  // namespace
