// The controller's switches: engine, gearbox, player registry and inputs,
// exhaust, and the prototype car's Move.
#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/NewCarController.h"
#include "engine/vehicle/VehicleExhaust.h"
#include "engine/vehicle/VehicleWheel.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace {

using engine::vehicle::PlayerInput;
using engine::vehicle::PlayerVehicle;
using engine::vehicle::VehicleController;
using vehicle_test::VehicleFixture;

using ControllerTest = VehicleFixture;

// Gear 0 is a forward gear and -1 is reverse. At 60 frames a second the change is still running
// after 0.05 s, about 3 frames, and must be over by 0.15 s, about 9.
TEST_F(ControllerTest, GearChangeCompletesOverAFewFramesAndSetsTheDirection) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(0.5);
    EXPECT_EQ(truck->currentGear, 0);
    EXPECT_EQ(truck->direction(), 1);
    truck->StartChangeGear(-1);
    EXPECT_TRUE(truck->changingGear);
    EXPECT_EQ(truck->currentGear, 0) << "not at once";
    Seconds(0.05);
    EXPECT_TRUE(truck->changingGear);
    Seconds(0.1);
    EXPECT_FALSE(truck->changingGear);
    EXPECT_EQ(truck->currentGear, -1);
    EXPECT_EQ(truck->direction(), -1);
    // Neutral overrides the gear just engaged: the direction reads 0 although reverse was
    // selected.
    truck->SetNeutral(true);
    EXPECT_EQ(truck->direction(), 0);
}

// An inactive vehicle cannot work through a change over several frames, so a pending one has to
// finish at the moment of deactivation, and a new one has to finish within the call.
TEST_F(ControllerTest, GearChangeToleratesAnInactiveVehicle) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(0.2);
    truck->StartChangeGear(-1);
    // No step has run since the change began, so it is certainly still pending here.
    truck->gameObject().SetActive(false);  // mid-change
    EXPECT_FALSE(truck->changingGear);
    EXPECT_EQ(truck->currentGear, -1);
    truck->StartChangeGear(1);  // while inactive: done at once
    EXPECT_EQ(truck->currentGear, 1);
    truck->gameObject().SetActive(true);
    // Stepping after reactivation shows that no leftover change starts up again.
    Seconds(0.2);
    EXPECT_FALSE(truck->changingGear);
}

// Speeds are in km/h, and signedSpeed() is negative when the truck moves backwards.
TEST_F(ControllerTest, AutomaticGearboxReversesOnTheBrakeAtAStandstill) {
    Ground();
    VehicleController* truck = Truck();
    truck->SetTransmission(engine::vehicle::TransmissionType::Automatic);
    // Lets the truck settle on its springs, so that the brake is pressed at a standstill.
    Seconds(1.0);
    truck->brakeInput = 1;
    Seconds(2.0);
    EXPECT_EQ(truck->currentGear, -1);
    EXPECT_LT(truck->signedSpeed(), -2.0f) << "the brake pedal drives backwards in reverse";
    truck->brakeInput = 0;
    truck->throttleInput = 1;  // brakes first, then forward again
    // Long enough for both phases: stopping the backward roll, then picking up speed forwards.
    Seconds(4.0);
    // Any forward gear will do, since the gearbox may have shifted up by now.
    EXPECT_GE(truck->currentGear, 0);
    EXPECT_GT(truck->signedSpeed(), 2.0f);
}

// No transmission is set here, so the test relies on the mode the truck template comes with.
TEST_F(ControllerTest, SemiAutomaticShiftsUpByItselfButNeverReversesByItself) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(1.0);
    truck->brakeInput = 1;
    Seconds(1.0);
    // The brake held at a standstill, which puts the automatic gearbox into reverse, leaves this
    // one in gear 0.
    EXPECT_EQ(truck->currentGear, 0);
    truck->brakeInput = 0;
    truck->throttleInput = 1;
    Seconds(10.0);
    EXPECT_GE(truck->currentGear, 1) << "shifted up";
}

// The same call stops and restarts the engine, depending on engineRunning, which is true after the
// spawn.
TEST_F(ControllerTest, EngineToggleStopsAndRestartsTheDrive) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(1.0);
    truck->KillOrStartEngine();
    EXPECT_FALSE(truck->engineRunning);
    truck->throttleInput = 1;
    Seconds(2.0);
    EXPECT_LT(truck->speed(), 0.1f) << "no drive with the engine off";
    // The throttle has stayed at 1 since the engine stopped, so the drive must come back without a
    // new input.
    truck->KillOrStartEngine();
    Seconds(2.0);
    EXPECT_GT(truck->speed(), 5.0f);
}

// Follows one player slot as it passes from the first truck to the second, is emptied and is
// filled again. PlayerVehicle and PlayerInput are static, so their state outlives a test; the
// fixture's SetUp resets both.
TEST_F(ControllerTest, RegisteredPlayerVehicleDrivesByThePlayersInputs) {
    Ground();
    // Spawned directly, because Truck() sets externalController and these two are to be driven by
    // the player's inputs.
    engine::GameObject* a = Spawn("vehicles/truck", {0, 0, 0});
    engine::GameObject* b = Spawn("vehicles/truck", {10, 0, 0});
    VehicleController* va = PlayerVehicle::FindController(*a);
    VehicleController* vb = PlayerVehicle::FindController(*b);
    PlayerVehicle::Register(va, true);
    EXPECT_EQ(PlayerVehicle::Current(), va);
    EXPECT_TRUE(va->canControl);
    PlayerVehicle::Register(vb, true);
    EXPECT_FALSE(va->canControl) << "only the player's vehicle listens to the player";
    // Deactivation keeps the registration: Current() still names the truck, while Active() gives
    // null until it is active again.
    b->SetActive(false);
    EXPECT_EQ(PlayerVehicle::Current(), vb);
    EXPECT_EQ(PlayerVehicle::Active(), nullptr);
    EXPECT_EQ(PlayerVehicle::FindController(*b), vb) << "found while inactive";
    b->SetActive(true);

    PlayerInput::SetMobileController(engine::vehicle::MobileController::SteeringWheel);
    // The two steering sources get different values, -1 and 0.5, so the result shows which one the
    // mode selects.
    PlayerInput::SetSteer(-1);
    PlayerInput::SetSteeringWheelInput(0.5f);
    PlayerInput::SetThrottle(0.7f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(vb->steerInput, 0.5f) << "the wheel's command in steering-wheel mode";
    EXPECT_FLOAT_EQ(vb->throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(va->throttleInput, 0.0f);
    PlayerInput::SetMobileController(engine::vehicle::MobileController::TouchScreen);
    Seconds(0.1);
    // Only the mode has changed, so the plain steering value set earlier takes over.
    EXPECT_FLOAT_EQ(vb->steerInput, -1.0f);

    PlayerVehicle::Deregister();
    EXPECT_EQ(PlayerVehicle::Current(), nullptr);
    EXPECT_FALSE(vb->canControl);
    // The second argument decides whether the player gets control; a vehicle can be registered
    // without it.
    PlayerVehicle::Register(va, false);
    EXPECT_FALSE(va->canControl);
    // This truck is the registered one, so Current() must notice the destruction instead of
    // returning a stale pointer.
    world.Destroy(a);
    Seconds(0.1);
    EXPECT_EQ(PlayerVehicle::Current(), nullptr) << "a destroyed vehicle reads as none";
}

TEST_F(ControllerTest, ExhaustFollowsTheVehicleItPointsAt) {
    Ground();
    VehicleController* truck = Truck();
    engine::GameObject* pipe = world.CreateObject("Exhaust", &truck->transform());
    auto* exhaust = pipe->AddComponent<engine::vehicle::VehicleExhaust>();
    Seconds(0.1);
    // The test never assigns carController; the exhaust has found the truck it is attached to.
    EXPECT_EQ(exhaust->carController.get(), truck);
    EXPECT_FLOAT_EQ(exhaust->emission(), exhaust->minEmission);
    truck->throttleInput = 1;
    Seconds(0.1);
    EXPECT_FLOAT_EQ(exhaust->emission(), exhaust->maxEmission);
    // The throttle is still at 1, so the zero comes from the stopped engine alone.
    truck->KillEngine();
    Seconds(0.1);
    EXPECT_FLOAT_EQ(exhaust->emission(), 0.0f);
}

// A prototype car driven through Move() from a FixedUpdate, as its input holder does.
struct MoveDriver : engine::Component {
    // Must be set before the world is next stepped, since FixedUpdate uses it without a check.
    engine::vehicle::NewCarController* car = nullptr;
    // Values hold from one fixed step to the next until the test changes them.
    float steering = 0, accel = 0, footbrake = 0, handbrake = 0;
    void FixedUpdate() override { car->Move(steering, accel, footbrake, handbrake); }
};

TEST_F(ControllerTest, NewCarControllerMoveDrivesBrakesAndReverses) {
    Ground();
    engine::GameObject* g = Spawn("vehicles/truck");
    // Both controllers would otherwise drive the same wheels.
    g->GetComponent<VehicleController>()->SetEnabled(false);
    auto* car = g->AddComponent<engine::vehicle::NewCarController>();
    // Filled front pair first, left before right in each pair.
    for (const char* name : {"Wheels/FL", "Wheels/FR", "Wheels/RL", "Wheels/RR"})
        car->wheelColliders.push_back(g->transform().Find(name)->gameObject().GetComponent<engine::WheelCollider>());
    car->fullTorqueOverAllWheels = 20000;
    car->reverseTorque = 4000;
    car->brakeTorque = 8000;
    auto* driver = g->AddComponent<MoveDriver>();
    driver->car = car;
    Seconds(1.0);
    driver->accel = 1;
    Seconds(3.0);
    // The part of the velocity along the truck's nose, so its sign tells forwards from backwards.
    const float forward = glm::dot(g->GetComponent<engine::Rigidbody>()->velocity(), g->transform().forward());
    EXPECT_GT(forward, 3.0f);
    driver->accel = 0;
    // The foot brake is given as a negative value. Three seconds have to cover both the stop and
    // the start of the reverse drive.
    driver->footbrake = -1;  // brakes first...
    Seconds(3.0);
    EXPECT_LT(glm::dot(g->GetComponent<engine::Rigidbody>()->velocity(), g->transform().forward()), -0.5f)
        << "...then reverses";
    driver->footbrake = 0;
    driver->handbrake = 1;
    Seconds(3.0);
    EXPECT_LT(car->CurrentSpeed(), 0.5f);
    driver->handbrake = 0;
    // Twice full lock; clamped to 1 it gives exactly maximumSteerAngle.
    driver->steering = 2;  // clamped
    driver->accel = 0.5f;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(car->CurrentSteerAngle(), car->maximumSteerAngle);
}

}  // namespace
