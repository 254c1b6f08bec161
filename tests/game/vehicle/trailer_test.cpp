// The articulated trucks of content/templates/vehicles on flat ground: the
// two-rig truck handing over between its rigs on gear notices, and the truck
// whose trailer is steered by hand while reversing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Content.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleExhaust.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/vehicle/FakeTrailer.h"
#include "game/vehicle/TrailerSwitcher.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/world/CameraFollow.h"
#include "sdk/core/ABTestManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using engine::vehicle::PlayerVehicle;
using engine::vehicle::VehicleController;
using game::FakeTrailer;
using game::TrailerPair;
using game::TrailerSwitcher;
using game::UIGearSelector;
using testing_support::StepFrames;
using testing_support::StepSeconds;
using Zentari::HyperCasual::ABTestManager;

namespace {

// Turns +Z by the quaternion and measures the result in the ground plane: +Z reads 0 and +X reads
// 90. The result runs from -180 to 180, so two headings on either side of that seam differ by
// nearly 360 when simply subtracted.
float YawDegrees(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// Settings, A/B flags, player input, the registered vehicle, gear listeners and content issues
// live outside the World, so SetUp resets them before a vehicle is spawned; otherwise a test could
// start with what an earlier one left behind.
struct ArticulatedFixture : ::testing::Test {
    World world;
    game::CameraFollow* follow = nullptr;

    void SetUp() override {
        Settings::UseInMemory();
        ABTestManager::ResetFlags();
        vehicle::PlayerInput::Reset();
        PlayerVehicle::Deregister();
        UIGearSelector::OnGearShifted.Clear();
        Content::ClearIssues();
        GameObject* ground = world.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        // The box is one unit high and centred at -0.5, which puts its top face at y = 0, the
        // height at which Spawn places a vehicle.
        ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
        follow = world.CreateObject("Main Camera")->AddComponent<game::CameraFollow>();
    }
    void TearDown() override { ABTestManager::ResetFlags(); }

    // Builds a vehicle facing `yaw` degrees and lets it settle on its wheels.
    GameObject* Spawn(const char* name, float yaw = 0) {
        GameObject* g =
            Content::Instantiate(world, name, {0, 0, 0}, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        EXPECT_NE(g, nullptr);
        EXPECT_TRUE(Content::Issues().empty())
            << Content::Issues().front().file << ": " << Content::Issues().front().message;
        StepSeconds(world, 1.5);
        return g;
    }
    // Each body moves along its own forward axis, so a tractor and a trailer at different headings
    // get different velocity vectors. The spin is zeroed as well, or a turn left over from
    // settling would bend the straight roll.
    static void Roll(Rigidbody& body, float speed) {
        body.SetVelocity(body.transform().forward() * speed);
        body.SetAngularVelocity(glm::vec3(0));
    }
    // Raises the notice without going through a selector object. Tests read the switcher's state
    // on the next line with no frame stepped, so they rely on the handlers running inside Raise.
    static void Shift(const char* gear) { UIGearSelector::OnGearShifted.Raise(gear); }
};

struct TwoRigTruck : ArticulatedFixture {
    GameObject* truck = nullptr;
    TrailerSwitcher* switcher = nullptr;

    void SetUp() override {
        ArticulatedFixture::SetUp();
        truck = Spawn("templates/vehicles/truck_trailer", 30);
        switcher = truck->GetComponent<TrailerSwitcher>();
        ASSERT_NE(switcher, nullptr);
        // Both rigs are prepared, the inactive one too, because its controller takes over in the
        // middle of a test. The pointers are tested before controller() is called, as && stops at
        // the first null.
        for (const TrailerPair* rig : {&switcher->Standard, &switcher->Reverse}) {
            ASSERT_TRUE(rig->parent && rig->Car && rig->Trailer && rig->controller());
            rig->controller()->externalController = true;  // coasting: no pedal, no steering
            rig->controller()->coastDeceleration = 0;      // rolling free: a change of speed is the swap's
        }
    }
    // Rolls the active rig, tractor and trailer, straight ahead at `speed` (negative: backwards).
    void RollActive(float speed) {
        Roll(*switcher->active().Car, speed);
        Roll(*switcher->active().Trailer, speed);
        StepFrames(world, 1);
    }
    bool RigActive(const TrailerPair& rig) const { return rig.parent->activeSelf(); }
};

TEST_F(TwoRigTruck, StartsOnTheStandardRigWithTheCameraOnItsTractor) {
    // state is false while the standard rig drives and true while the reverse rig does; the parent
    // of the other rig is inactive.
    EXPECT_FALSE(switcher->state);
    EXPECT_TRUE(RigActive(switcher->Standard));
    EXPECT_FALSE(RigActive(switcher->Reverse));
    EXPECT_EQ(PlayerVehicle::Current(), switcher->Standard.controller());
    EXPECT_EQ(follow->target.get(), &switcher->Standard.Car->gameObject());
    EXPECT_EQ(switcher->StartCamTarget(), &switcher->Standard.Car->gameObject());
    EXPECT_EQ(switcher->Standard.controller()->transmission, vehicle::TransmissionType::SemiAutomatic);
}

TEST_F(TwoRigTruck, ASwapWhileRollingKeepsPoseAndVelocityAndTwoSwapsReturn) {
    RollActive(3);
    struct Taken {
        glm::vec3 carPosition, trailerPosition, carVelocity, trailerVelocity;
        glm::quat carRotation, trailerRotation;
    };
    auto take = [](const TrailerPair& rig) {
        return Taken{rig.Car->position(),     rig.Trailer->position(), rig.Car->velocity(),
                     rig.Trailer->velocity(), rig.Car->rotation(),     rig.Trailer->rotation()};
    };
    // Has to be called before another frame is stepped: at speed 3 one frame of 1/60 s moves a
    // body 0.05, fifty times the position tolerance.
    auto expectTookOver = [&](const TrailerPair& now, const Taken& before, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_LT(glm::distance(now.Car->position(), before.carPosition), 1e-3f);
        EXPECT_LT(glm::distance(now.Trailer->position(), before.trailerPosition), 1e-3f);
        EXPECT_LT(glm::distance(now.Car->velocity(), before.carVelocity), 1e-3f);
        EXPECT_LT(glm::distance(now.Trailer->velocity(), before.trailerVelocity), 1e-3f);
        EXPECT_NEAR(YawDegrees(now.Car->rotation()), YawDegrees(before.carRotation), 0.01f);
        EXPECT_NEAR(YawDegrees(now.Trailer->rotation()), YawDegrees(before.trailerRotation), 0.1f);
        EXPECT_EQ(follow->target.get(), &now.Car->gameObject()) << "the camera follows the new tractor";
        EXPECT_EQ(PlayerVehicle::Current(), now.controller());
        EXPECT_TRUE(PlayerVehicle::Current()->canControl);
    };

    const Taken standard = take(switcher->Standard);
    EXPECT_NEAR(glm::length(standard.carVelocity), 3.0f, 0.1f);
    Shift("R");
    EXPECT_TRUE(switcher->state);
    EXPECT_TRUE(RigActive(switcher->Reverse));
    EXPECT_FALSE(RigActive(switcher->Standard));
    expectTookOver(switcher->Reverse, standard, "to the reverse rig");
    EXPECT_EQ(switcher->StartCamTarget(), &switcher->Reverse.Car->gameObject());

    // It rolls on as it did: no jolt, no stop.
    StepSeconds(world, 0.25);
    EXPECT_NEAR(glm::length(switcher->Reverse.Car->velocity()), 3.0f, 0.3f);
    // Speed 3 for 0.25 s gives 0.75, and one more frame of travel adds 0.05, so the expected
    // distance is 0.8 and 0.65 to 0.95 passes. A rig that halted at the swap would stay near 0.
    EXPECT_NEAR(glm::distance(switcher->Reverse.Car->position(), standard.carPosition), 0.75f + 3.0f / 60, 0.15f);

    // The way back needs a new snapshot: the truck has rolled about 0.8 since the first, and the
    // standard rig must appear where the reverse rig is now, not where it was itself switched off.
    const Taken reverse = take(switcher->Reverse);
    Shift("F");
    EXPECT_FALSE(switcher->state);
    EXPECT_TRUE(RigActive(switcher->Standard));
    EXPECT_FALSE(RigActive(switcher->Reverse));
    expectTookOver(switcher->Standard, reverse, "back to the standard rig");
    StepSeconds(world, 0.25);
    EXPECT_NEAR(glm::length(switcher->Standard.Car->velocity()), 3.0f, 0.3f);
}

// Starting on the standard rig, the first R swaps, the second is ignored, the first F swaps back
// and the second is ignored, so the four notices end on the rig they began with.
TEST_F(TwoRigTruck, ShiftingGearsTheRigOnlyWhenTheDirectionChanges) {
    testing_support::LogCapture log;
    for (const char* gear : {"R", "R", "F", "F"}) {
        Shift(gear);
        StepSeconds(world, 0.2);  // the gear change completes
    }
    EXPECT_FALSE(switcher->state);
    EXPECT_TRUE(RigActive(switcher->Standard));
    EXPECT_FALSE(RigActive(switcher->Reverse));
    EXPECT_EQ(PlayerVehicle::Current(), switcher->Standard.controller());
    EXPECT_EQ(switcher->Standard.controller()->currentGear, 0) << "the first forward gear";
    EXPECT_TRUE(log.Contains("a repeated \"R\" is ignored"));
    EXPECT_TRUE(log.Contains("a repeated \"F\" is ignored"));

    // The keyboard's drive from neutral at the start: an "F" on the standard rig changes nothing.
    const glm::vec3 before = switcher->Standard.Car->position();
    Shift("F");
    EXPECT_FALSE(switcher->state);
    EXPECT_EQ(switcher->Standard.Car->position(), before);
}

TEST_F(TwoRigTruck, ReverseGearIsEngagedOnTheReverseRig) {
    Shift("R");
    // Engaging a gear takes time, so it is read only after 0.2 s. The test asks for no gear
    // itself: the notice alone must bring the reverse rig's controller to gear -1.
    StepSeconds(world, 0.2);
    EXPECT_EQ(switcher->Reverse.controller()->currentGear, -1);
    EXPECT_EQ(switcher->Reverse.controller()->direction(), -1);
}

TEST_F(TwoRigTruck, ExhaustsShowTheEngineOfTheRigDriven) {
    Shift("R");
    for (auto* exhaust : truck->GetComponentsInChildren<vehicle::VehicleExhaust>(true))
        EXPECT_EQ(exhaust->carController.get(), switcher->Reverse.controller()) << exhaust->gameObject().name();
    Shift("F");
    for (auto* exhaust : truck->GetComponentsInChildren<vehicle::VehicleExhaust>(true))
        EXPECT_EQ(exhaust->carController.get(), switcher->Standard.controller()) << exhaust->gameObject().name();
}

TEST_F(TwoRigTruck, AlternateSteeringMirrorsTheReverseRigsWheels) {
    // Both passes start on the standard rig, because each ends with F. The R is then a real change
    // of direction in the second pass too, and not a repeat that would be ignored.
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "alternate steering" : "plain steering");
        ABTestManager::useAltSteering = alt;
        Shift("R");
        for (auto* wheel : switcher->Reverse.controller()->AllWheels())
            EXPECT_EQ(wheel->steeringMultiplier, alt ? -1.0f : 1.0f) << wheel->gameObject().name();
        Shift("F");
        for (auto* wheel : switcher->Standard.controller()->AllWheels())
            EXPECT_EQ(wheel->steeringMultiplier, 1.0f) << "the standard rig keeps its own";
    }
}

// An angle counted from the pose at the swap would read 0 on a truck that is already bent, which
// is why the hinge is compared with the headings of the two bodies.
TEST_F(TwoRigTruck, AHitchBentAtTheSwapMeasuresFromStraight) {
    // Bend the standard rig's hitch by 20 degrees: the trailer turns about its kingpin.
    Rigidbody& trailer = *switcher->Standard.Trailer;
    // Multiplying on the right applies the 20 degrees in the tractor's own frame: with the tractor
    // heading near 30, the trailer heads near 50.
    trailer.SetRotation(switcher->Standard.Car->rotation() * glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
    StepFrames(world, 2);
    Shift("R");
    StepFrames(world, 2);
    auto* hinge = switcher->Reverse.Trailer->GetComponent<HingeJoint>();
    ASSERT_TRUE(hinge && hinge->isConnected());
    const float bend =
        YawDegrees(switcher->Reverse.Car->rotation()) - YawDegrees(switcher->Reverse.Trailer->rotation());
    EXPECT_NEAR(std::abs(bend), 20.0f, 1.0f);
    EXPECT_NEAR(std::abs(hinge->angle()), 20.0f, 1.0f) << "the hinge's angle is the real bend, not 0";
}

TEST_F(TwoRigTruck, ADestroyedSwitcherNoLongerHearsGearShifts) {
    const size_t listening = UIGearSelector::OnGearShifted.count();
    world.Destroy(truck);
    // Destroy takes effect at the end of the frame, so one frame has to pass before the listeners
    // are counted. The count must fall by exactly one, the switcher's own handler.
    StepFrames(world, 1);
    EXPECT_EQ(UIGearSelector::OnGearShifted.count(), listening - 1);
    Shift("R");  // nothing is left to act on it
    Shift("F");
}

TEST(TrailerPairRotation, TractorKeepsItsHeadingAndTheTrailerPitchesOneDegree) {
    struct Case {
        const char* name;
        glm::vec3 euler;  // degrees, the engine's order
    };
    // The half turn sits on the seam of YawDegrees, which may report it as -180. std::remainder
    // turns the difference of -360 into 0, so headings on either side of the seam still compare as
    // equal.
    const Case cases[] = {{"level", {0, 30, 0}},  {"pitched", {8, -120, 0}},  {"rolled", {0, 75, -6}},
                          {"both", {-5, 170, 4}}, {"facing -Z", {0, 180, 0}}, {"upright", {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat from = QuatFromEuler(c.euler);
        const glm::quat tractor = TrailerPair::TractorRotation(from);
        EXPECT_NEAR(glm::length(tractor), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(tractor.x, 0);
        EXPECT_FLOAT_EQ(tractor.z, 0);
        const glm::vec3 tractorEuler = EulerFromQuat(tractor);
        EXPECT_NEAR(tractorEuler.x, 0, 1e-3f);
        EXPECT_NEAR(tractorEuler.z, 0, 1e-3f);
        // Pitch and roll are dropped; small ones leave the heading as it was.
        EXPECT_NEAR(std::remainder(YawDegrees(tractor) - c.euler.y, 360.0f), 0, 0.5f);

        // The trailer keeps its heading and leans one degree off upright.
        const glm::quat level = glm::angleAxis(glm::radians(c.euler.y), glm::vec3(0, 1, 0));
        const glm::quat trailer = TrailerPair::TrailerRotation(level);
        EXPECT_NEAR(glm::length(trailer), 1.0f, 1e-5f);
        EXPECT_NEAR(std::remainder(YawDegrees(trailer) - c.euler.y, 360.0f), 0, 0.05f);
        // The y part of the turned up vector is the cosine of its angle to the vertical, so acos
        // gives the lean whichever way it points; one degree corresponds to 0.99985.
        EXPECT_NEAR(glm::degrees(std::acos((trailer * glm::vec3(0, 1, 0)).y)), 1.0f, 0.01f);
    }
    // Upside down there is no heading to keep: the tractor comes upright, facing +Z.
    EXPECT_EQ(TrailerPair::TractorRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0))),
              glm::quat(1, 0, 0, 0));
    // Heading along +Z the lean is a pitch, nose up.
    EXPECT_NEAR((TrailerPair::TrailerRotation(glm::quat(1, 0, 0, 0)) * glm::vec3(0, 0, 1)).y,
                std::sin(glm::radians(1.0f)), 1e-4f);
}

struct FakeTrailerTruck : ArticulatedFixture {
    GameObject* truck = nullptr;
    VehicleController* tractor = nullptr;
    FakeTrailer* trailer = nullptr;
    Rigidbody* tractorBody = nullptr;
    Rigidbody* trailerBody = nullptr;
    float ownMass = 0;

    void SetUp() override {
        ArticulatedFixture::SetUp();
        truck = Spawn("templates/vehicles/truck_fake_trailer");
        tractor = PlayerVehicle::FindController(*truck);
        trailer = truck->GetComponentInChildren<FakeTrailer>();
        ASSERT_TRUE(tractor && trailer);
        tractor->externalController = true;
        tractorBody = tractor->rigidbody();
        trailerBody = trailer->GetComponent<Rigidbody>();
        ownMass = tractorBody->mass;
    }
    Joint* hitch() const { return trailer->GetComponent<Joint>(); }
};

// While reversing, the trailer is a kinematic body without a connected joint and the tractor
// carries its mass; driving forward undoes all three. Repeats must change nothing: with masses of,
// say, 5 and 2 the tractor goes to 7, and a second R that added again would give 9.
TEST_F(FakeTrailerTruck, ReverseDetachesAndDriveHitchesAgainEvenWhenRepeated) {
    ASSERT_TRUE(hitch()->isConnected());
    struct Step {
        const char* gear;
        bool detached;
    };
    const Step steps[] = {{"R", true}, {"R", true}, {"F", false}, {"F", false}, {"R", true}, {"F", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gear);
        Shift(s.gear);
        StepFrames(world, 2);
        EXPECT_EQ(trailer->active, s.detached);
        EXPECT_EQ(trailerBody->isKinematic, s.detached);
        EXPECT_EQ(hitch()->isConnected(), !s.detached);
        EXPECT_FLOAT_EQ(tractorBody->mass, s.detached ? ownMass + trailerBody->mass : ownMass);
    }
}

// This F comes with the trailer still hitched and its mass never added, so a handler that simply
// subtracted it would leave the tractor lighter than ownMass.
TEST_F(FakeTrailerTruck, AnFFromNeutralOnAHitchedTrailerTakesNothingOff) {
    Shift("F");
    StepFrames(world, 2);
    EXPECT_FLOAT_EQ(tractorBody->mass, ownMass);
    EXPECT_TRUE(hitch()->isConnected());
}

TEST_F(FakeTrailerTruck, BackingUpTheTrailerSwingsWithTheTractorsTurn) {
    Shift("R");
    // In this test the notice makes the trailer detach, and the tractor's gear is engaged by a
    // call of its own; -1 is reverse.
    tractor->StartChangeGear(-1);
    tractor->topSpeed = 8;
    tractor->steerInput = 0.6f;
    tractor->throttleInput = 0.5f;
    StepSeconds(world, 6);
    const float turnRate = tractorBody->angularVelocity().y;
    // Fatal, because on a straight path the comparison of the yaw with its goal would prove
    // nothing about swinging.
    ASSERT_GT(std::abs(turnRate), 0.05f) << "the tractor turns";
    const float hitchYaw = YawDegrees(trailer->transform().localRotation());
    EXPECT_NEAR(hitchYaw, FakeTrailer::GoalYaw(turnRate), 1.5f);
    // The tolerance above is 1.5, so a goal of 1 would accept a trailer that never moved; a swing
    // of more than 2 rules that out.
    EXPECT_GT(std::abs(hitchYaw), 2.0f);

    // Driving on, it is hitched again and carried by its joint.
    Shift("F");
    // Gear 0 is the first forward gear. Throttle and steering keep their values from above, so the
    // truck now drives off forwards.
    tractor->StartChangeGear(0);
    StepSeconds(world, 3);
    EXPECT_TRUE(hitch()->isConnected());
    EXPECT_FALSE(trailerBody->isKinematic);
    EXPECT_GT(glm::length(trailerBody->velocity()), 0.5f) << "the joint pulls the trailer";
    EXPECT_FLOAT_EQ(tractorBody->mass, ownMass);
}

TEST_F(FakeTrailerTruck, ADestroyedTrailerNoLongerHearsGearShifts) {
    const size_t listening = UIGearSelector::OnGearShifted.count();
    world.Destroy(truck);
    StepFrames(world, 1);
    EXPECT_EQ(UIGearSelector::OnGearShifted.count(), listening - 1);
    Shift("R");
}

}  // namespace
