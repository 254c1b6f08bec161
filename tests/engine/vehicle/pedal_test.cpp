/*
 * Exercises on-screen pedals through simulated touches and direct presses, and checks the values
 * that reach PlayerInput. PedalScene builds a world holding a canvas with two pedals; a test
 * presses one, steps frames so its value can ramp, then reads the throttle or brake. PlayerInput
 * is static and outlives the world, so the scene resets it on construction and again on
 * destruction, which keeps one test's value out of the next.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/VehiclePedals.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using engine::vehicle::PedalKind;
using engine::vehicle::PlayerInput;
using engine::vehicle::VehiclePedal;

namespace {

struct PedalScene {
    // Members are initialised in declaration order: the world comes before the systems taken from
    // it, and the canvas before the pedals, because Make parents each pedal to it.
    World world;
    InputSystem& input = world.GetOrAddSystem<InputSystem>(world);
    ui::UISystem& ui = ui::UISystem::Of(world);
    GameObject* canvas = MakeCanvas();
    VehiclePedal* throttle = Make("Throttle", PedalKind::Throttle, {700, -300});
    VehiclePedal* brake = Make("Brake", PedalKind::Brake, {-700, -300});

    PedalScene() { PlayerInput::Reset(); }
    ~PedalScene() { PlayerInput::Reset(); }

    GameObject* MakeCanvas() {
        GameObject* c = world.CreateObject("Canvas");
        c->AddComponent<ui::Canvas>();
        return c;
    }

    VehiclePedal* Make(const char* name, PedalKind kind, glm::vec2 at) {
        GameObject* g = world.CreateObject(name, &canvas->transform());
        auto* r = g->AddComponent<ui::RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = {200, 200};
        g->AddComponent<ui::Image>();
        auto* p = g->AddComponent<VehiclePedal>();
        p->pedal = kind;
        return p;
    }
};

}  // namespace

TEST(VehiclePedal, HoldingATouchRampsTheInputAndReleasingLetsItGo) {
    PedalScene s;
    // The throttle's anchoredPosition (700, -300) is added to a screen centre of (960, 540), so
    // the touch lands at (1660, 240), the middle of the pedal.
    const glm::vec2 onThrottle{960 + 700, 540 - 300};
    s.input.TouchDown(0, onThrottle);
    testing_support::StepFrames(s.world, 6);  // 0.1 s at 4/s
    EXPECT_TRUE(s.throttle->held());
    EXPECT_NEAR(PlayerInput::throttle(), 0.4f, 0.05f);
    EXPECT_EQ(PlayerInput::brake(), 0.0f) << "the other pedal is untouched";
    // 36 frames are 0.6 s, which at 4/s would give 2.4, so this also checks that the value stops
    // at 1.
    testing_support::StepFrames(s.world, 30);
    EXPECT_FLOAT_EQ(PlayerInput::throttle(), 1.0f);
    s.input.TouchUp(0, onThrottle);
    testing_support::StepFrames(s.world, 30);
    EXPECT_FALSE(s.throttle->held());
    EXPECT_FLOAT_EQ(PlayerInput::throttle(), 0.0f);
    PlayerInput::SetThrottle(0.7f);  // another control (the keyboard) drives the same input
    testing_support::StepFrames(s.world, 3);
    EXPECT_FLOAT_EQ(PlayerInput::throttle(), 0.7f) << "an idle pedal leaves the input alone";
}

TEST(VehiclePedal, ProgrammaticPressActsLikeATouchAndHidingReleases) {
    PedalScene s;
    s.brake->Press();
    testing_support::StepFrames(s.world, 30);
    EXPECT_FLOAT_EQ(PlayerInput::brake(), 1.0f);
    // No frame is stepped before the next check: hiding has to clear the brake within the
    // SetActive call.
    s.brake->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(PlayerInput::brake(), 0.0f) << "a hidden pedal must not stay pressed";
    s.brake->gameObject().SetActive(true);
    testing_support::StepFrames(s.world, 5);
    EXPECT_FLOAT_EQ(PlayerInput::brake(), 0.0f);
}
