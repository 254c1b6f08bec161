/*
 * Writes a scene as JSON into a temporary directory, loads it through Content and checks that the
 * components come out with the values the text gave them. Components and fields are matched by
 * name, so a name the loader does not accept should surface as a content issue and fail the test.
 * Several references point forward, such as the camera's target Truck and the manager's
 * Canvas/Coin0, so they can resolve only once the later objects exist. The world then runs for
 * half a second to catch issues that appear when the components are live.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "game/world/AutomaticAnimation.h"
#include "game/world/CameraFollow.h"
#include "game/world/CameraRotator.h"
#include "game/world/CameraShake.h"
#include "game/world/FXManager.h"
#include "game/world/Fade.h"
#include "game/world/SFXManager.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// The world's components as a scene file names them: every field by its name, references by path.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "components": [
      { "type": "CameraFollow", "offset": [0, 13.5, 22.4], "lookOffset": [0, 0, 0], "useFixedUpdate": false,
        "speed": 4, "lookSpeed": 5, "altLookOffset": 0.2, "tractorZoomAmount": 0.1,
        "carDestinationLookBias": 0.5, "LerpStop": true, "target": "Truck" },
      { "type": "Camera" }, { "type": "AudioListener" } ] },
  { "name": "Truck", "tag": "Player" },
  { "name": "CamPos", "tag": "CamPos", "components": [
      { "type": "CameraRotator", "enabled": false, "speed": 3, "waitTime": 0.5, "rotateY": true } ] },
  { "name": "Barrier", "components": [
      { "type": "CameraShake", "shakeMagnitude": 0.3, "shaketime": 0.2, "playParticles": true,
        "doNotShakeCamera": false, "mainCamera": "Main Camera" },
      { "type": "Billboard", "cam": "Main Camera" }, { "type": "Rotator", "ySpeed": 1 },
      { "type": "RotateSample", "dir": [0, 10, 0] }, { "type": "Rotate", "rotationsPerSecond": 90 } ] },
  { "name": "Managers", "components": [
      { "type": "FXManager", "numberOfCoins": 4, "coinImages": ["Canvas/Coin0", "Canvas/Coin1"],
        "coinsTarget": "Canvas/Coin0", "uicoin": "Canvas/Coin1", "playerHit": "Managers/Hit" },
      { "type": "SFXManager", "hitAudio": "sounds/hit", "gearUpDownAudio": "sounds/gear", "levelWinAudio": "sounds/win",
        "levelFailAudio": "sounds/fail", "coinCollectionEffect": "sounds/coin", "buttonPressAudio": "sounds/click" },
      { "type": "SoundControl", "listener": "Main Camera" } ],
    "children": [ { "name": "Hit", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Coin0", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
      { "name": "Coin1", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
      { "name": "HitEffect", "tag": "HitEffect", "components": [ { "type": "RectTransform" }, { "type": "Image" },
          { "type": "Fade", "waitTime": 0.03, "incTime": 0.05, "startColor": 0.7, "fadeAmount": 0.1 } ] },
      { "name": "Lights", "components": [ { "type": "LightBar", "leftLight": "Canvas/Coin0", "rightLight": "Canvas/Coin1",
          "interval": 0.5 } ] },
      { "name": "Bonus", "components": [ { "type": "RectTransform" }, { "type": "Slider" },
          { "type": "SliderFill", "fillSpeed": 0.05 } ] },
      { "name": "Row", "components": [ { "type": "RectTransform" }, { "type": "HorizontalLayoutGroup" },
          { "type": "AutoDisableLayoutGroup" },
          { "type": "AutomaticAnimation", "animator": "Canvas/Row", "showCustomLayers": true,
            "baseLayer": { "name": "Base Layer", "layerType": "IDLE_ANIMATION",
                           "elements": [ { "element": "Canvas/Coin0", "animType": "ROT_SCALE", "delay": 0.5 } ],
                           "settings": { "defaultShowDelay": 0.3 } },
            "layers": [] } ] } ] }
] })";

TEST(WorldContent, EveryComponentLoadsFromASceneFileWithoutIssues) {
    // Settings and Content are reached through static calls, so the test sets their state itself
    // before it builds the world.
    Settings::UseInMemory();
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    // The stream is a temporary destroyed at the end of this statement, which flushes and closes
    // the file before BuildScene reads it.
    std::ofstream(dir.path() / "scenes" / "world.json") << kScene;
    Content::SetRoot(dir.path());
    Content::ClearIssues();
    World world;
    ASSERT_TRUE(Content::BuildScene(world, "scenes/world"));
    // ADD_FAILURE does not end the test, so one run reports each loading issue with its path.
    for (const ContentIssue& issue : Content::Issues()) ADD_FAILURE() << issue.path << ": " << issue.message;

    // No frame has run yet, so the instance pointers must already be set when BuildScene returns.
    // The ASSERT guards the dereferences that follow.
    auto* follow = game::CameraFollow::instance.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->LerpStop);
    EXPECT_EQ(follow->speed, 4);
    EXPECT_EQ(follow->target.get(), world.Find("Truck"));
    EXPECT_FALSE(world.Find("CamPos")->GetComponent<game::CameraRotator>()->enabled());
    // The scene gives mainCamera as an object path, yet the field holds a Camera. The path has to
    // resolve to the component on that object, here the one beside CameraFollow.
    EXPECT_EQ(game::CameraShake::instance->mainCamera.get(), follow->GetComponent<Camera>());
    ASSERT_TRUE(game::FXManager::instance);
    // The size follows the two paths in the scene's coinImages array, not numberOfCoins, which is
    // 4.
    EXPECT_EQ(game::FXManager::instance->coinImages.size(), 2u);
    EXPECT_TRUE(game::FXManager::instance->playerHit);
    EXPECT_EQ(game::SFXManager::instance->hitAudio.name, "sounds/hit");
    EXPECT_EQ(world.Find("Canvas/HitEffect")->GetComponent<game::Fade>()->waitTime, 0.03f);
    const auto* anim = world.Find("Canvas/Row")->GetComponent<game::AutomaticAnimation>();
    EXPECT_EQ(anim->baseLayer.layerType, game::AutomaticAnimation::LayerType::IDLE_ANIMATION);
    // An ASSERT, because elements[0] is read next and must exist.
    ASSERT_EQ(anim->baseLayer.elements.size(), 1u);
    EXPECT_EQ(anim->baseLayer.elements[0].animType, game::AutomaticAnimation::AnimType::ROT_SCALE);
    EXPECT_EQ(anim->baseLayer.settings.defaultShowDelay, 0.3f);
    EXPECT_EQ(anim->baseLayer.settings.defaultHideDelay, 0.1f) << "unnamed fields keep their defaults";

    // 30 frames of 1/60 s make 0.5 s. The loop above saw only loading issues, so the list is
    // checked again after the components have run.
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
    EXPECT_TRUE(Content::Issues().empty());
    // The content root outlives this test while dir does not, so it is not left pointing there.
    Content::SetRoot("");
}

}  // namespace
