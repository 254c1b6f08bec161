/*
 * Drives the on-screen steering wheel and the gear selector the way a player's finger would, and
 * checks what reaches the vehicle. Wheel tests press and drag at computed screen points, one frame
 * per move, then read the angle and the steering input. Gear tests press buttons or move the
 * slider and follow the change to the controller's gear and top speed. Both fixtures reset
 * process-wide state before building their scene, because the input mode, settings and registered
 * vehicle would otherwise carry over between tests.
 */
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/vehicle/TruckSpeedHandler.h"
#include "game/vehicle/UISteeringWheel.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::UIGearSelector;
using game::UISteeringWheel;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

struct WheelFixture : ::testing::Test {
    World world;
    game_test::GameTestScene scene{world};
    UISteeringWheel* wheel = nullptr;
    glm::vec2 centre{960, 540};  // the wheel sits in the middle of a 1920x1080 screen

    void SetUp() override {
        game_test::ResetProcessState();
        scene.BuildAll();
        scene.refs->gamePlayPanel->SetActive(true);
        ui::Image* picture = scene.refs->steeringWheelImage.get();
        picture->gameObject().AddComponent<ui::CanvasGroup>();
        wheel = world.CreateObject("SteeringWheel")->AddComponent<UISteeringWheel>();
        wheel->steeringWheelTexture = picture;
        // Gives the wheel time to start and work out its centre, which the touch positions below
        // depend on.
        StepFrames(world, 2);
    }
    // A touch at `degrees` around the centre (0 = up, clockwise), `radius` pixels out.
    glm::vec2 At(float degrees, float radius = 100) const {
        const float r = glm::radians(degrees);
        return centre + radius * glm::vec2(std::sin(r), std::cos(r));
    }
    // Presses at the top and drags clockwise by `degrees` in small steps, one frame each.
    void Turn(float degrees, float radius = 100) {
        wheel->OnPress(At(0, radius));
        world.Step(1.0 / 60);
        // 135 degrees become 27 drags of 5 degrees. Small steps keep the direction clear and let
        // the wheel count past 180, which a single jump could not show. The division drops a
        // remainder, so pass multiples of 5.
        const int steps = static_cast<int>(std::abs(degrees) / 5);
        for (int i = 1; i <= steps; ++i) {
            wheel->OnDrag(At(std::copysign(5.0f * i, degrees), radius));
            world.Step(1.0 / 60);
        }
    }
};

TEST_F(WheelFixture, CentreIsTheWheelsScreenPosition) {
    EXPECT_NEAR(wheel->steeringWheelCenter.x, 960, 0.5f);
    EXPECT_NEAR(wheel->steeringWheelCenter.y, 540, 0.5f);
}

TEST_F(WheelFixture, TurningAngles) {
    struct Case {
        float drag;
        float angle;
        float input;
    };
    // Input is the angle over the 270 degree limit, rounded to two decimals: 135 / 270 = 0.5, -90
    // / 270 = -0.33 and 45 / 270 = 0.17. A drag of 360 stops at 270 and gives 1.
    for (Case c : {Case{135, 135, 0.5f}, Case{360, 270, 1.0f}, Case{-90, -90, -0.33f}, Case{45, 45, 0.17f}}) {
        // All cases share one wheel, so it is released and set to zero; otherwise the next turn
        // would add to the last angle.
        wheel->OnEndDrag();
        wheel->steeringWheelAngle = 0;
        Turn(c.drag);
        EXPECT_NEAR(wheel->steeringWheelAngle, c.angle, 0.01f) << c.drag;
        EXPECT_FLOAT_EQ(wheel->input, c.input) << c.drag;
        EXPECT_FLOAT_EQ(vehicle::PlayerInput::steeringWheelInput(), c.input);
        // The picture turns by the negative of the angle, so the sum is a multiple of 360. For 270
        // it may read back as 90, and 90 + 270 = 360 leaves a remainder of 0.
        EXPECT_NEAR(std::remainder(wheel->steeringWheelRect->rotation() + c.angle, 360.0f), 0.0f,
                    0.01f);  // read back mod 360
    }
}

TEST_F(WheelFixture, TouchesInsideTheDeadZoneNeverTurnIt) {
    // The same quarter turn as usual, but only 4 pixels from the centre, where tiny moves would
    // mean large angles.
    Turn(90, 4);
    EXPECT_EQ(wheel->steeringWheelAngle, 0.0f);
}

TEST_F(WheelFixture, ReleasedWheelReturnsAtTwoThousandDegreesPerSecond) {
    wheel->steeringWheelAngle = 100;
    world.Step(1.0 / 60);
    // One frame takes off 2000 / 60 = 33.33 degrees, leaving 66.67; the next two frames bring it
    // to 33.33 and then 0.
    EXPECT_NEAR(wheel->steeringWheelAngle, 100 - 2000.0f / 60, 0.01f);
    StepFrames(world, 2);  // 0.05 s in all
    EXPECT_EQ(wheel->steeringWheelAngle, 0.0f);
    wheel->steeringWheelAngle = -15;
    // 15 degrees is less than one frame's 33.33, so the wheel must stop at 0 and not swing to the
    // other side.
    world.Step(1.0 / 60);
    EXPECT_EQ(wheel->steeringWheelAngle, 0.0f) << "below the return speed it snaps";
}

TEST_F(WheelFixture, EveryPressRaisesWheelPressedAndTheFirstEndsTheTutorial) {
    int presses = 0;
    auto sub = game::UIManager::onWheelPressed.Subscribe([&] { ++presses; });
    scene.tutorial->ShowTutorial();
    ASSERT_TRUE(scene.tutorial->panel->activeSelf());
    wheel->OnPress(At(0));
    world.Step(1.0 / 60);
    EXPECT_EQ(Settings::Get().GetInt("FirstPlay"), 1);
    EXPECT_FALSE(scene.tutorial->panel->activeSelf());
    wheel->OnEndDrag();
    wheel->OnPress(At(0));
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(wheel->isSteeringWheelPressed());
    // With FirstPlay stored, asking for the tutorial again must leave the panel hidden.
    scene.tutorial->ShowTutorial();
    EXPECT_FALSE(scene.tutorial->panel->activeSelf()) << "gone for good";
}

TEST_F(WheelFixture, OtherControlModesHideTheWheel) {
    vehicle::PlayerInput::SetMobileController(vehicle::MobileController::TouchScreen);
    // The mode is picked up during a frame, so the picture changes only after a step.
    world.Step(1.0 / 60);
    EXPECT_FALSE(scene.refs->steeringWheelImage->gameObject().activeSelf());
    vehicle::PlayerInput::SetMobileController(vehicle::MobileController::SteeringWheel);
    world.Step(1.0 / 60);
    EXPECT_TRUE(scene.refs->steeringWheelImage->gameObject().activeSelf());
}

// --- gear selector and speed cap

struct GearFixture : ::testing::Test {
    World world;
    game_test::GameTestScene scene{world};
    UIGearSelector* gear = nullptr;
    ui::Slider* slider = nullptr;
    std::vector<std::string> shifts;
    Subscription sub;

    void SetUp() override {
        game_test::ResetProcessState();
        scene.BuildAll();
        // Set before the speed handler is added, as this is the uncapped value that the tests
        // expect back in drive.
        scene.controller->topSpeed = 60;
        scene.vehicleRoot->AddComponent<game::TruckSpeedHandler>();
        GameObject* control = game_test::UiObject(world, "Gear", scene.canvas);
        slider = game_test::UiObject(world, "Slider", control)->AddComponent<ui::Slider>();
        auto* d = game_test::UiObject(world, "D", control)->AddComponent<ui::Button>();
        auto* r = game_test::UiObject(world, "R", control, false)->AddComponent<ui::Button>();
        gear = control->AddComponent<UIGearSelector>();
        gear->dButton = d;
        gear->rButton = r;
        // The callback writes to shifts through this. sub is declared after shifts and so is
        // destroyed before it.
        sub = UIGearSelector::OnGearShifted.Subscribe([this](std::string s) { shifts.push_back(std::move(s)); });
        StepFrames(world, 2);
    }
};

// Only exactly 0 is drive (0). Anything above it up to and including 0.5 is neutral (1), and
// anything beyond 0.5 is reverse (2).
TEST(GearMaths, DirectionFromTheSlider) {
    EXPECT_EQ(UIGearSelector::GearDirectionFor(0), 0);
    EXPECT_EQ(UIGearSelector::GearDirectionFor(0.01f), 1);
    EXPECT_EQ(UIGearSelector::GearDirectionFor(0.5f), 1);
    EXPECT_EQ(UIGearSelector::GearDirectionFor(0.51f), 2);
    EXPECT_EQ(UIGearSelector::GearDirectionFor(1), 2);
}

TEST_F(GearFixture, TappingDriveShiftsToReverseOnce) {
    ASSERT_EQ(UIGearSelector::gearButton.get(), gear);
    EXPECT_TRUE(gear->dButton->Press());
    // Pressing also moves the slider to 1, yet the shift must be announced just once and not a
    // second time for the slider's change.
    EXPECT_EQ(shifts, (std::vector<std::string>{"R"}));
    EXPECT_FALSE(gear->dButton->gameObject().activeSelf());
    EXPECT_TRUE(gear->rButton->gameObject().activeSelf());
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(gear->gearDirection, 2);
    EXPECT_EQ(scene.Vibrations(HapticPattern::Medium), 1u);
    // The controller changes gear with a delay, so its gear is read only after 0.3 s, while the
    // selector's own state is checked at once above.
    StepSeconds(world, 0.3);
    EXPECT_EQ(scene.controller->currentGear, -1);
    EXPECT_EQ(scene.controller->transmission, vehicle::TransmissionType::SemiAutomatic);

    EXPECT_TRUE(gear->rButton->Press());
    // Going back to drive is announced as F, although the button is called D; listeners must
    // compare with F.
    EXPECT_EQ(shifts, (std::vector<std::string>{"R", "F"}));
    StepSeconds(world, 0.3);
    EXPECT_EQ(scene.controller->currentGear, 0);
    EXPECT_FALSE(scene.controller->neutralGear);
}

TEST_F(GearFixture, SpeedIsCappedOutsideDrive) {
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(scene.controller->topSpeed, 60);
    slider->SetValue(0.5f);
    world.Step(1.0 / 60);
    EXPECT_EQ(gear->gearDirection, 1);
    EXPECT_TRUE(scene.controller->neutralGear);
    // The cap of 20 applies in neutral as well as reverse, and returning to 0 must restore the
    // full 60 and not leave the lowered value behind.
    EXPECT_FLOAT_EQ(scene.controller->topSpeed, 20);
    slider->SetValue(0.51f);
    world.Step(1.0 / 60);
    EXPECT_EQ(gear->gearDirection, 2);
    EXPECT_FLOAT_EQ(scene.controller->topSpeed, 20);
    slider->SetValue(0);
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(scene.controller->topSpeed, 60);
}

TEST_F(GearFixture, WithoutAPlayerVehicleSliderChangesAreIgnored) {
    // With no registered vehicle there is nothing to shift, so the direction stays at 0 even
    // though the slider stands at 1.
    vehicle::PlayerVehicle::Deregister();
    slider->SetValue(1);
    EXPECT_EQ(gear->gearDirection, 0);
}

}  // namespace
