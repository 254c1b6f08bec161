// The desktop keyboard drives the real game scene through the same controls a
// touch uses: the steering wheel, the gear selector and the pedal inputs.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/UIManager.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/vehicle/UISteeringWheel.h"
#include "tests/integration/GameFixture.h"

namespace integration {

// Only key events go in; the results are read from the truck, the on-screen wheel and the gear
// selector. The steps build on each other: W gives the speed that S then takes away, and the shift
// to reverse starts from that near standstill.
TEST_F(GameFixture, KeyboardSteersShiftsAndDrivesThroughThePlayersControls) {
    StartAtLevel(2, /*withDriver=*/false);
    ASSERT_TRUE(RunUntil([] { return game::UIManager::instance.get() != nullptr; }, 5));
    game::UIManager::instance->PlayGame();  // what the tap area does
    ASSERT_TRUE(RunUntil([] { return game::TruckEvents::InPlay && engine::vehicle::PlayerVehicle::Current(); }, 20));
    engine::vehicle::VehicleController* truck = engine::vehicle::PlayerVehicle::Current();
    // Play beginning is not enough: the truck may exist while canControl is still false, so the
    // keys wait for it.
    ASSERT_TRUE(RunUntil([&] { return truck->canControl; }, 20)) << "the intro never handed over control";
    engine::InputSystem& input = world_->GetOrAddSystem<engine::InputSystem>(*world_);

    // A key counts as held until its KeyUp, so running two seconds in between is a two-second
    // press.
    input.KeyDown(engine::Key::W);
    RunFor(2.0);
    EXPECT_GT(truck->signedSpeed(), 3.0f) << "W is the throttle";
    input.KeyUp(engine::Key::W);

    input.KeyDown(engine::Key::D);
    RunFor(0.5);
    game::UISteeringWheel* wheel = world_->FindObjectOfType<game::UISteeringWheel>(true);
    ASSERT_NE(wheel, nullptr);
    // Both readings are taken while D is still down, because the wheel turns back once it is
    // released.
    EXPECT_GT(wheel->steeringWheelAngle, 20.0f) << "D turns the on-screen wheel";
    EXPECT_GT(engine::vehicle::PlayerInput::steer(), 0.0f) << "and the vehicle reads the wheel's command";
    input.KeyUp(engine::Key::D);
    RunFor(1.0);
    EXPECT_LT(std::abs(wheel->steeringWheelAngle), 1.0f) << "a released wheel returns to the centre";

    input.KeyDown(engine::Key::S);
    RunFor(3.0);
    input.KeyUp(engine::Key::S);
    EXPECT_LT(std::abs(truck->signedSpeed()), 1.0f) << "S brakes to a stop";

    ASSERT_NE(game::UIGearSelector::gearButton.get(), nullptr);
    EXPECT_EQ(game::UIGearSelector::gearButton->gearDirection, 0);
    input.KeyDown(engine::Key::R);
    RunFor(0.1);
    input.KeyUp(engine::Key::R);
    RunFor(0.5);
    // The selector read 0 before the press and reads 2 after it.
    EXPECT_EQ(game::UIGearSelector::gearButton->gearDirection, 2) << "R shifts to reverse on the gear selector";
    input.KeyDown(engine::Key::W);
    RunFor(2.0);
    input.KeyUp(engine::Key::W);
    // Signed speed is negative when backing up: the same two seconds of W that gave more than 3
    // now give less than -2.
    EXPECT_LT(truck->signedSpeed(), -2.0f) << "in reverse the throttle backs the truck up";
}

}  // namespace integration
