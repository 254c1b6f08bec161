// The start of play in the real game scene, as a player sees and touches it:
// the camera on the vehicle from the first frame, the first touch reaching
// the wheel, and the tutorial hints clear of the truck and of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UISteeringWheel.h"
#include "game/vehicle/UiReverseFTUE.h"
#include "game/world/CameraFollow.h"
#include "game/world/GameUtil.h"
#include "tests/integration/GameFixture.h"
#include "tests/support/WorldFixture.h"

namespace integration {
namespace {

using engine::ui::Rect;

constexpr glm::vec2 kScreen{1920, 1080};  // the headless screen

bool Overlap(const Rect& a, const Rect& b) {
    const Rect both = a.Intersect(b);
    return both.width() > 0 && both.height() > 0;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max().x)) + ", " + std::to_string(int(r.max().y)) + ")";
}

// What the vehicle covers on a screen of this size: its drawn bounds seen through the main camera.
std::optional<Rect> VehicleOnScreen(engine::World& world, glm::vec2 screen) {
    const engine::Camera* camera = engine::Camera::MainOf(world);
    game::PlayerReferences* refs = game::PlayerReferences::instance.get();
    if (!camera || !refs) return std::nullopt;
    const auto bounds = game::GameUtil::RenderBounds(refs->transform().root().gameObject());
    if (!bounds) return std::nullopt;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? bounds->max.x : bounds->min.x, (corner & 2) ? bounds->max.y : bounds->min.y,
                          (corner & 4) ? bounds->max.z : bounds->min.z);
        const glm::vec3 s = camera->WorldToScreenPoint(p, screen);
        if (s.z <= 0) return std::nullopt;  // partly behind the camera
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return Rect::FromMinMax(lo, hi);
}

// Levels whose intro has no mover and no fixed camera pose: the camera is on the vehicle at once.
class CameraOnTheVehicle : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CameraOnTheVehicle, FromTheFirstFrame) {
    testing_support::LogCapture log;
    StartAtLevel(GetParam(), /*withDriver=*/false);
    for (int frame = 0; frame < 30; ++frame) {
        host_->Step(1.0 / 60);
        game::CameraFollow* follow = game::CameraFollow::instance.get();
        engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Current();
        ASSERT_TRUE(follow && vehicle) << "frame " << frame;
        EXPECT_EQ(follow->target.get(), &vehicle->gameObject()) << "frame " << frame;
        const auto seen = VehicleOnScreen(*world_, kScreen);
        ASSERT_TRUE(seen) << "frame " << frame;
        EXPECT_LT(glm::distance(seen->center(), kScreen * 0.5f), 150.0f)
            << "frame " << frame << ": the vehicle is at " << Describe(*seen);
    }
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("no player vehicle"), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, CameraOnTheVehicle, ::testing::Values(1, 2, 3, 5));

TEST_F(GameFixture, TheFirstTouchAfterTheIntroReachesTheWheel) {
    int started = 0;
    auto sub = game::UIManager::onGameStarted.Subscribe([&] { ++started; });
    StartAtLevel(2, /*withDriver=*/false);
    // Nobody taps the start area: the intro hands over control on its own.
    ASSERT_TRUE(RunUntil(
        [] {
            engine::vehicle::VehicleController* v = engine::vehicle::PlayerVehicle::Current();
            return v && v->canControl;
        },
        20));
    EXPECT_EQ(started, 1);
    game::UISteeringWheel* wheel = world_->FindObjectOfType<game::UISteeringWheel>(true);
    ASSERT_TRUE(wheel && wheel->steeringWheelRect);
    const glm::vec2 onTheWheel = wheel->steeringWheelRect->ScreenPosition() + glm::vec2(0, 120);
    engine::ui::UISystem& ui = engine::ui::UISystem::Of(*world_);
    EXPECT_EQ(ui.Raycast(onTheWheel), wheel->steeringWheelGameObject.get()) << "the wheel is the topmost target";

    engine::InputSystem& input = world_->GetOrAddSystem<engine::InputSystem>(*world_);
    input.TouchDown(0, onTheWheel);
    RunFor(0.1);
    EXPECT_TRUE(wheel->isSteeringWheelPressed()) << "the press went to the wheel";
    ASSERT_TRUE(game::PlayerReferences::instance);
    EXPECT_TRUE(game::PlayerReferences::instance->countDown) << "and it started the level timer";
    input.TouchUp(0, onTheWheel);
    RunFor(1.0);
    EXPECT_EQ(started, 1) << "play started once";
    game::UIRefs* refs = game::UIRefs::Find();
    ASSERT_TRUE(refs && refs->levelStartPanel);
    EXPECT_FALSE(refs->levelStartPanel->activeInHierarchy());
}

// The second level shows both hints at the start of play on a fresh install; the driver plays it
// through, and on every frame a hint is drawn, at 16:9 and at 20:9, it covers neither the truck
// nor the other hint.
TEST_F(GameFixture, HintsStayClearOfTheTruckAndOfEachOther) {
    StartAtLevel(game::UiReverseFTUE::kHintLevel);
    engine::ui::UISystem& ui = engine::ui::UISystem::Of(*world_);
    const glm::vec2 screens[] = {{1920, 1080}, {2400, 1080}};
    int framesWithBoth = 0, framesWithAHint = 0;
    for (int frame = 0; frame < 200 * 60 && results_.empty(); ++frame) {
        host_->Step(1.0 / 60);
        game::UIFirstTimeUserExperience* tutorial = game::UIFirstTimeUserExperience::instance.get();
        game::UiReverseFTUE* reverseHint = world_->FindObjectOfType<game::UiReverseFTUE>(true);
        std::vector<engine::GameObject*> shown;
        if (tutorial && tutorial->panel && tutorial->panel->activeInHierarchy()) shown.push_back(tutorial->panel.get());
        if (reverseHint && reverseHint->panel && reverseHint->panel->activeInHierarchy())
            shown.push_back(reverseHint->panel.get());
        framesWithAHint += !shown.empty();
        framesWithBoth += shown.size() == 2;
        for (glm::vec2 screen : screens) {
            ui.SetScreenSize(screen);
            ui.Refresh();
            const auto truck = VehicleOnScreen(*world_, screen);
            std::vector<Rect> rects;
            for (engine::GameObject* panel : shown)
                rects.push_back(panel->GetComponent<engine::ui::RectTransform>()->ScreenBounds());
            for (size_t i = 0; i < rects.size(); ++i) {
                const std::string what = shown[i]->transform().parent()->gameObject().name() + " at " +
                                         std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) +
                                         ", frame " + std::to_string(frame);
                if (truck) {
                    EXPECT_FALSE(Overlap(rects[i], *truck))
                        << what << ": " << Describe(rects[i]) << " over the truck " << Describe(*truck);
                }
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    EXPECT_FALSE(Overlap(rects[i], rects[j])) << what << ": the hints overlap";
                }
            }
        }
        ui.SetScreenSize(kScreen);
        if (::testing::Test::HasFailure()) break;  // one frame's report is enough
    }
    ASSERT_FALSE(results_.empty()) << "the driver did not finish the level";
    EXPECT_TRUE(results_.front().won);
    EXPECT_GT(framesWithBoth, 0) << "both hints came up together";
    EXPECT_GT(framesWithAHint, framesWithBoth) << "the reverse hint stayed until reverse gear";
}

}  // namespace
}  // namespace integration
