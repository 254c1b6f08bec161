/*
 * Checks screen effects, sound, haptics and reward coins by stepping a world with chosen frame
 * lengths and reading component state or recorded output. Played clips and haptic events are read
 * back from systems looked up through the world. Timed behaviour is often probed shortly before
 * and shortly after the moment it should change. The coin tests share a fixture with five hidden
 * pictures, which the manager shows, flies to a target and hides again, in one test under a
 * stopped clock and in another with the manager destroyed mid-flight.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/fx/Audio.h"
#include "engine/fx/Haptics.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/world/AutoDisableLayoutGroup.h"
#include "game/world/C_HapticTouch.h"
#include "game/world/FXManager.h"
#include "game/world/Fade.h"
#include "game/world/LightBar.h"
#include "game/world/SFXManager.h"
#include "game/world/SliderFill.h"
#include "game/world/SoundControl.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

TEST(Fade, FlashRisesToFullThenFadesOutCompletely) {
    World world;
    GameObject* flash = world.CreateObject("HitEffect");
    auto* image = flash->AddComponent<ui::Image>();
    image->color.a = 0;
    auto* fade = flash->AddComponent<game::Fade>();
    fade->waitTime = 0.05f;
    world.Step(1.0 / 60);

    fade->ShowEffect();
    // Records only changes of alpha, beginning with the value ShowEffect sets at once, so frames
    // spent waiting add no entry.
    std::vector<float> alphas{image->color.a};
    // Frames of 0.01 s are shorter than the 0.05 s wait, so separate levels are seen separately.
    // The cap of 600 frames ends the loop after 6 s if the flash never finishes.
    for (int i = 0; i < 600 && fade->playing(); ++i) {
        world.Step(0.01);
        if (image->color.a != alphas.back()) alphas.push_back(image->color.a);
    }
    ASSERT_FALSE(fade->playing());
    EXPECT_FLOAT_EQ(alphas.front(), 0.7f);
    const auto peak = std::max_element(alphas.begin(), alphas.end());
    EXPECT_EQ(*peak, 1.0f) << "the rise ends exactly at 1";
    // These bounds accept steps from -0.001 to 0.101, which leaves room for a last step of another
    // size where the rise stops at 1.
    for (auto it = alphas.begin(); it != peak; ++it) EXPECT_NEAR(*(it + 1) - *it, 0.05f, 0.051f);
    for (auto it = peak; it + 1 != alphas.end(); ++it) EXPECT_LT(*(it + 1), *it) << "falls steadily";
    ASSERT_GE(alphas.size(), 3u);
    EXPECT_NEAR(alphas[alphas.size() - 2], 0.1f, 1e-4f) << "the last step of the fall";
    EXPECT_EQ(alphas.back(), 0.0f) << "the flash ends fully transparent";
    // The image's initial alpha of 0 is not in the list, because ShowEffect replaced it before the
    // first entry. The single zero is the end of the fade.
    EXPECT_EQ(std::count(alphas.begin(), alphas.end(), 0.0f), 1);
}

TEST(Fade, ASecondFlashRestartsFromTheStartAlpha) {
    World world;
    GameObject* flash = world.CreateObject("HitEffect");
    auto* image = flash->AddComponent<ui::Image>();
    auto* fade = flash->AddComponent<game::Fade>();
    fade->waitTime = 0.05f;
    fade->ShowEffect();
    StepSeconds(world, 0.5, 0.01);
    fade->ShowEffect();
    EXPECT_FLOAT_EQ(image->color.a, 0.7f);
    StepSeconds(world, 3, 0.01);
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST(LightBar, LightsAlternateEveryInterval) {
    World world;
    GameObject* left = world.CreateObject("Left");
    GameObject* right = world.CreateObject("Right");
    auto* bar = world.CreateObject("Bar")->AddComponent<game::LightBar>();
    bar->leftLight = left;
    bar->rightLight = right;
    bar->interval = 1;
    std::vector<bool> leftStates;
    // The timer must exceed 1 s: four frames reach exactly 1.0 and the fifth, at 1.25, flips the
    // lights. Forty frames hold 8 flips, which with the initial state makes 9 entries.
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(0.25);
        if (leftStates.empty() || leftStates.back() != left->activeSelf()) leftStates.push_back(left->activeSelf());
        // Both lights are still shown during the first four frames, so they can differ only from
        // index 4 on.
        if (frame >= 4) {
            EXPECT_NE(left->activeSelf(), right->activeSelf()) << "frame " << frame;
        }
    }
    // Both start shown; the left flips once the timer passes 1 s (every 5 frames of 0.25 s).
    EXPECT_EQ(leftStates.size(), 9u);
    for (size_t i = 1; i < leftStates.size(); ++i) EXPECT_NE(leftStates[i], leftStates[i - 1]);
}

TEST(SliderFill, ValueBouncesBetweenZeroAndOne) {
    World world;
    GameObject* g = world.CreateObject("Bonus");
    g->AddComponent<ui::RectTransform>();
    auto* slider = g->AddComponent<ui::Slider>();
    auto* fill = g->AddComponent<game::SliderFill>();
    // Added per frame, not per second. A step past an end is clamped and reverses the direction:
    // 0.9 + 0.3 stops at 1.0 and is followed by 0.7, and 0.1 - 0.3 stops at 0.0.
    fill->fillSpeed = 0.3f;
    std::vector<float> values;
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0 / 60);
        values.push_back(slider->value());
    }
    const std::vector<float> expected{0.3f, 0.6f, 0.9f, 1.0f, 0.7f, 0.4f, 0.1f, 0.0f, 0.3f, 0.6f};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-5f) << "frame " << i;
}

TEST(AutoDisableLayoutGroup, KeepsTheFirstFramesLayout) {
    World world;
    GameObject* row = world.CreateObject("Row");
    row->AddComponent<ui::RectTransform>();
    auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
    row->AddComponent<game::AutoDisableLayoutGroup>();
    EXPECT_TRUE(group->enabled());
    // The group has to stay enabled into this first frame to place its children; switched off
    // earlier, it would leave no layout to keep.
    world.Step(1.0 / 60);
    EXPECT_FALSE(group->enabled());
}

class SfxTest : public ::testing::Test {
protected:
    SfxTest() {
        GameObject* g = world.CreateObject("SFXManager");
        sfx = g->AddComponent<game::SFXManager>();
        sfx->hitAudio.name = "hit";
        sfx->coinCollectionEffect.name = "coin";
        sfx->buttonPressAudio.name = "click";
        // Gives the hit a known length of 0.5 s, so a wait of 0.6 s is enough for it to finish.
        backend()->SetClipLength("hit", 0.5f);
        world.Step(1.0 / 60);
    }
    RecordingAudioBackend* backend() { return AudioSystem::Of(world).recording(); }

    World world;
    game::SFXManager* sfx;
};

TEST_F(SfxTest, ASecondSoundWhileOneIsPlayingIsDropped) {
    EXPECT_EQ(game::SFXManager::instance.get(), sfx);
    sfx->PlayAudio(sfx->hitAudio);
    sfx->PlayAudio(sfx->coinCollectionEffect);  // same frame
    EXPECT_EQ(backend()->PlayedClips(), (std::vector<std::string>{"hit"}));
    // The coin sound was dropped, not queued: a queued one would start during this wait and be
    // listed before the click.
    StepSeconds(world, 0.6);  // the hit has ended
    sfx->PlayButtonClickAudio();
    EXPECT_EQ(backend()->PlayedClips(), (std::vector<std::string>{"hit", "click"}));
    sfx->StopAudio(sfx->hitAudio);  // stops whatever plays
    EXPECT_FALSE(sfx->audioSource->isPlaying());
}

TEST_F(SfxTest, PlayThenStopCutsTheSoundAfterTheInterval) {
    sfx->PlayThenStopAudioAfterInterval(sfx->coinCollectionEffect, 0.2f);  // coin lasts 1 s
    // The probes at 0.15 s and 0.25 s lie either side of the 0.2 s cut. The later one is far short
    // of the clip's full length, so the sound cannot have ended by itself.
    StepSeconds(world, 0.15);
    EXPECT_TRUE(sfx->audioSource->isPlaying());
    StepSeconds(world, 0.1);
    EXPECT_FALSE(sfx->audioSource->isPlaying());
}

TEST(SoundControl, ListenerFollowsTheSoundSetting) {
    Settings::UseInMemory();
    // Written before the first step, so the control has to pick it up on its own, without a call
    // to Apply.
    Settings::Get().SetInt("sound_enabled", 0);
    World world;
    auto* listener = world.CreateObject("Main Camera")->AddComponent<AudioListener>();
    auto* control = world.CreateObject("SoundControl")->AddComponent<game::SoundControl>();
    world.Step(1.0 / 60);
    EXPECT_FALSE(listener->enabled());
    EXPECT_FALSE(AudioSystem::Of(world).listenerEnabled());
    Settings::Get().SetInt("sound_enabled", 1);
    // No step follows, so Apply must read the setting again and switch the listener within the
    // call.
    control->Apply();
    EXPECT_TRUE(AudioSystem::Of(world).listenerEnabled());
    Settings::UseInMemory();
}

TEST(C_HapticTouch, PatternsAreRecordedUnlessTheSettingSwitchesThemOff) {
    Settings::UseInMemory();
    // The vibration calls take no world, yet their events are read from this one, so it has to
    // exist before them.
    World world;
    game::C_HapticTouch::SimpleVibrate();
    game::C_HapticTouch::RigidVibration();
    game::C_HapticTouch::LightVibration();
    game::C_HapticTouch::WinVibration();
    game::C_HapticTouch::FailVibration();
    std::vector<HapticPattern> got;
    for (const HapticEvent& e : HapticsSystem::Of(world).events()) got.push_back(e.pattern);
    EXPECT_EQ(got, (std::vector<HapticPattern>{HapticPattern::Default, HapticPattern::Medium, HapticPattern::Light,
                                               HapticPattern::Success, HapticPattern::Failure}));

    Settings::Get().SetInt("haptics_enabled", 0);
    game::C_HapticTouch::FailVibration();
    game::C_HapticTouch::SimpleVibrate();
    // Still 5, because the two calls made while the setting is 0 add no event. The setting takes
    // effect at the next call, without a step.
    EXPECT_EQ(HapticsSystem::Of(world).events().size(), 5u);
    Settings::Get().SetInt("haptics_enabled", 1);
    game::C_HapticTouch::LightVibration();
    EXPECT_EQ(HapticsSystem::Of(world).events().size(), 6u);
    Settings::UseInMemory();
}

class CoinsTest : public ::testing::Test {
protected:
    CoinsTest() {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        fx = world.CreateObject("FXManager")->AddComponent<game::FXManager>();
        fx->coinsTarget = UiObject("CoinsTarget", canvas, {800, 450});
        fx->levelEndCoinsTarget = UiObject("LevelEndTarget", canvas, {-600, 300});
        fx->uicoin = UiObject("CoinIcon", canvas, {800, 450});
        for (int n = 0; n < 5; ++n) {
            GameObject* coin = &UiObject("Coin" + std::to_string(n), canvas, {0, 0})->gameObject();
            coin->AddComponent<ui::Image>();
            coin->SetActive(false);
            fx->coinImages.emplace_back(coin);
        }
        // The manager's targets and pictures are filled in above, before its first frame.
        world.Step(1.0 / 60);
    }
    ui::RectTransform* UiObject(const std::string& name, GameObject* parent, glm::vec2 at) {
        GameObject* g = world.CreateObject(name, &parent->transform());
        auto* r = g->AddComponent<ui::RectTransform>();
        r->anchoredPosition = at;
        return r;
    }
    // Compares object identity. A picture outside the list gives -1, which would stand out in the
    // round-robin test.
    int IndexOf(GameObject* picture) const {
        for (size_t n = 0; n < fx->coinImages.size(); ++n)
            if (fx->coinImages[n].get() == picture) return static_cast<int>(n);
        return -1;
    }

    World world;
    GameObject* canvas;
    game::FXManager* fx;
};

TEST_F(CoinsTest, PicturesAreUsedRoundRobinStartingAfterTheFirst) {
    std::vector<int> used;
    // The index advances before use, so picture 1 comes out first. The sixth call returns to
    // picture 1 although no frame has run and it is still flying: pictures are reused, not waited
    // for.
    for (int n = 0; n < 6; ++n) used.push_back(IndexOf(fx->ShowCoins(glm::vec3(0, 0, 0))));
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

TEST_F(CoinsTest, CoinsFlyOnUnscaledTimeThenHideAndPulseTheIcon) {
    world.time().timeScale = 0;  // paused game
    GameObject* coin = fx->ShowCoins(glm::vec3(0, 0, 0));
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->activeSelf());
    StepSeconds(world, 0.5);
    EXPECT_TRUE(coin->activeSelf()) << "still flying";
    StepSeconds(world, 0.3);
    EXPECT_FALSE(coin->activeSelf()) << "arrived after 0.7 s of real time";
    EXPECT_EQ(coin->GetComponent<ui::RectTransform>()->anchoredPosition, glm::vec2(800, 450));
    // Time runs again before the pulse is examined, so this test settles nothing about pulses in a
    // paused game.
    world.time().timeScale = 1;
    StepSeconds(world, 0.3);
    EXPECT_NE(fx->uicoin->transform().localScale(), glm::vec3(1)) << "the icon pulses";
    StepSeconds(world, 1);
    EXPECT_NEAR(fx->uicoin->transform().localScale().x, 1, 1e-5f) << "and settles back";
}

TEST_F(CoinsTest, PickupsSendOneCoinEveryTenthOfASecond) {
    // Fewer than the five pictures, so each coin has its own and counting active pictures counts
    // coins.
    fx->numberOfCoins = 3;
    GameObject* pickup = world.CreateObject("Coin pickup");
    fx->TransferCoinFromEnemyToCanvas(pickup);
    auto flying = [&] {
        int n = 0;
        for (const auto& c : fx->coinImages) n += c->activeSelf() ? 1 : 0;
        return n;
    };
    StepSeconds(world, 0.05);
    EXPECT_EQ(flying(), 0) << "the first coin leaves after 0.1 s";
    StepSeconds(world, 0.1);
    EXPECT_EQ(flying(), 1);
    // At 0.35 s the coins due at 0.1, 0.2 and 0.3 s have left, and the first does not land until
    // 0.1 + 0.7 = 0.8 s.
    StepSeconds(world, 0.2);
    EXPECT_EQ(flying(), 3);
    // Coins already in flight must finish without their pickup. The last lands at 0.3 + 0.7 = 1.0
    // s, ahead of the check at 1.35 s.
    world.Destroy(pickup);
    StepSeconds(world, 1);
    EXPECT_EQ(flying(), 0) << "all arrived";
}

TEST_F(CoinsTest, LevelEndCoinsStartAtTheRewardLabelAndMoveUnderItsGrandparent) {
    GameObject* panel = &UiObject("Panel", canvas, {0, 0})->gameObject();
    GameObject* row = &UiObject("Row", panel, {0, 0})->gameObject();
    ui::RectTransform* reward = UiObject("Reward", row, {120, -40});
    // The label's parent is the row and the row's parent is the panel, so the coin moves under the
    // panel. It keeps the label's own anchored position as its start, before a frame has run.
    GameObject* coin = fx->ShowCoins(&reward->gameObject());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->transform().parent(), &panel->transform());
    EXPECT_EQ(coin->GetComponent<ui::RectTransform>()->anchoredPosition, glm::vec2(120, -40));
    StepSeconds(world, 1.1);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->GetComponent<ui::RectTransform>()->anchoredPosition, glm::vec2(-600, 300));
}

TEST_F(CoinsTest, NothingReachesADestroyedManager) {
    GameObject* coin = fx->ShowCoins(glm::vec3(0, 0, 0));
    fx->numberOfCoins = 5;
    fx->TransferCoinFromEnemyToCanvas(world.CreateObject("Pickup"));
    // No frame has run since the pickup, so its first coin, due at 0.1 s, has not left. After the
    // next step fx must not be used, which is why the icon is later found through the canvas.
    world.Destroy(&fx->gameObject());
    world.Step(1.0 / 60);
    EXPECT_FALSE(game::FXManager::instance);
    StepSeconds(world, 2);
    int flying = 0;
    // Matches the name prefix and leaves out the two other objects that share it. The count of 1
    // relies on the search skipping inactive objects, since four pictures are still hidden.
    for (GameObject* g : world.FindGameObjectsWithTag("Untagged"))
        if (g->name().rfind("Coin", 0) == 0 && g->name() != "CoinsTarget" && g->name() != "CoinIcon") ++flying;
    EXPECT_EQ(flying, 1) << "the pending pickup coins died with the manager";
    EXPECT_TRUE(coin->activeSelf()) << "the flight's end found no manager to hide it";
    EXPECT_EQ(canvas->transform().Find("CoinIcon")->localScale(), glm::vec3(1)) << "and no icon pulse";
}

}  // namespace
