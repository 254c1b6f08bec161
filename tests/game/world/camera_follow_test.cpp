/*
 * Tests the camera that trails the vehicle towards its parking bay. setTarget chooses the object
 * to follow, finds the bay and settles whether the level uses the fixed or the dynamic view.
 * ComputeView turns the vehicle's position and heading into an offset and a look point, and frame
 * by frame the camera closes in on that view, unless a snap puts it there at once. ComputeView is
 * checked against worked numbers, the following by stepping frames. The A/B flags are shared by
 * the whole process, so the fixture resets them before and after its tests.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/TrailerSwitcher.h"
#include "game/vehicle/WinTrigger.h"
#include "game/world/CameraFollow.h"
#include "sdk/core/ABTestManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using game::CameraFollow;
using testing_support::StepFrames;
using testing_support::StepSeconds;
using Zentari::HyperCasual::ABTestManager;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A bay at the origin facing +Z, a vehicle with its run state, and the camera rig.
class CameraFollowTest : public ::testing::Test {
protected:
    CameraFollowTest() {
        Settings::UseInMemory();
        ABTestManager::ResetFlags();
        bay = world.CreateObject("Finish");
        bay->AddComponent<game::WinTrigger>();
        vehicle = world.CreateObject("Truck");
        refs = vehicle->AddComponent<game::PlayerReferences>();
        refs->steeringWheel.name = "wheel";
        camera = world.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        follow = camera->AddComponent<CameraFollow>();
        follow->offset = {0, 10, -20};
        follow->carDestinationLookBias = 0.5f;
        world.Step(1.0 / 60);
    }
    ~CameraFollowTest() override { ABTestManager::ResetFlags(); }

    World world;
    GameObject* bay;
    GameObject* vehicle;
    game::PlayerReferences* refs;
    GameObject* camera;
    CameraFollow* follow;
};

struct ViewCase {
    const char* name;
    bool dynamic;
    float distanceFromBay;  // along the bay's forward
    glm::vec3 offset;
    glm::vec3 lookPoint;
};

// The dynamic rows fit c = distance / 40, held at 1, with an overhead weight of 1.1 - c, also held
// at 1. At 20 units c is 0.5 and the weight 0.6, so the height is 0.4 x 7.5 + 0.6 x 20 = 15 and z
// is 0.4 x -15 + 0.6 x 20 = 6. The look point lies halfway to the bay, lowered by 13.5 x c. The
// fixed rows use the plain offset and look at the vehicle.
TEST_F(CameraFollowTest, OffsetAndLookPointByDistanceFromTheBay) {
    // offset (0, 10, -20), altLookOffset 0.1, bias 0.5; overhead view = (0, 20, 20).
    const ViewCase cases[] = {
        // c = 1: offset x 1.5 = (0, 15, -30), weighted 0.9 / overhead 0.1; look 13.5 below the midpoint.
        {"80 units, dynamic", true, 80, {0, 15.5f, -25}, {0, -13.5f, 40}},
        {"40 units, dynamic", true, 40, {0, 15.5f, -25}, {0, -13.5f, 20}},
        // c = 0.5: offset x 0.75 = (0, 7.5, -15), overhead weight 0.6; look drops by 6.75.
        {"20 units, dynamic", true, 20, {0, 15, 6}, {0, -6.75f, 10}},
        // c = 0.3: the scale c x 1.5 = 0.45 is held at 0.75, overhead weight 0.8; look drops by 4.05.
        {"12 units, dynamic", true, 12, {0, 17.5f, 13}, {0, -4.05f, 6}},
        // c = 0: fully overhead, looking at the biased point itself.
        {"at the bay, dynamic", true, 0, {0, 20, 20}, {0, 0, 0}},
        {"80 units, fixed", false, 80, {0, 10, -20}, {0, 0, 80}},
        {"20 units, fixed", false, 20, {0, 10, -20}, {0, 0, 20}},
        {"at the bay, fixed", false, 0, {0, 10, -20}, {0, 0, 0}},
    };
    // The bay is set by hand and not through setTarget, which would hold the camera to the variant
    // read at that moment; this way the flag set in each row takes effect.
    follow->targetDestination = bay;
    for (const ViewCase& c : cases) {
        ABTestManager::useDynamicCamera = c.dynamic;
        const CameraFollow::View view = follow->ComputeView({0, 0, c.distanceFromBay}, {0, 0, 1});
        ExpectNear(view.offset, c.offset, 1e-4f, std::string(c.name) + " offset");
        ExpectNear(view.lookPoint, c.lookPoint, 1e-4f, std::string(c.name) + " look point");
    }
}

TEST_F(CameraFollowTest, OverheadViewFollowsTheBaysHeadingAndTheTractorZoomsIn) {
    ABTestManager::useDynamicCamera = true;
    follow->targetDestination = bay;
    // The overhead part turns with the bay: 20 up and 20 along its forward, which is now +X, so
    // (0, 20, 20) becomes (20, 20, 0).
    bay->transform().SetEulerAngles({0, 90, 0});  // the bay faces +X
    ExpectNear(follow->ComputeView({0, 0, 0}, {0, 0, 1}).offset, {20, 20, 0}, 1e-4f, "turned bay");

    // For this type the dynamic view shifts by 0.1 along the heading passed in, here +Z, and not
    // along the bay's +X; the fixed view has no such shift.
    refs->truckType.id = "TRACTOR";
    ExpectNear(follow->ComputeView({0, 0, 0}, {0, 0, 1}).offset, {20, 20, 0.1f}, 1e-4f, "tractor, dynamic");
    ABTestManager::useDynamicCamera = false;
    ExpectNear(follow->ComputeView({0, 0, 0}, {0, 0, 1}).offset, {0, 10, -20}, 1e-4f, "tractor, fixed");
}

// Remote switches often arrive a moment after a level has started: the level keeps the view its camera
// began with.
TEST_F(CameraFollowTest, ALevelKeepsTheVariantItsCameraStartedWith) {
    ABTestManager::useDynamicCamera = false;
    follow->setTarget(vehicle);
    ABTestManager::useDynamicCamera = true;
    // Setting the target a second time must not take up the changed switch: at distance 0 the
    // dynamic view would give (0, 20, 20) instead.
    follow->setTarget(vehicle);
    ExpectNear(follow->ComputeView({0, 0, 0}, {0, 0, 1}).offset, {0, 10, -20}, 1e-4f, "switch read mid-level");
}

// Snapped onto the dynamic view, the camera is where it aims to be and looks where it aims to look.
TEST_F(CameraFollowTest, ASnapPutsTheCameraOnItsViewAtOnce) {
    ABTestManager::useDynamicCamera = true;
    vehicle->transform().SetPosition({0, 0, 80});
    follow->setTarget(vehicle);
    // No frame is stepped before the readings, so the snap alone has to place the camera at (0,
    // 15.5, 55) and turn it.
    follow->SnapToView();
    const glm::vec3 pos = camera->transform().position();
    ExpectNear(pos, glm::vec3(0, 0, 80) + glm::vec3(0, 15.5f, -25), 1e-4f, "camera position");
    const glm::vec3 towardsLook = glm::normalize(glm::vec3(0, -13.5f, 40) - pos);
    EXPECT_GT(glm::dot(camera->transform().forward(), towardsLook), 0.9999f);
}

TEST_F(CameraFollowTest, FollowingConvergesOnTheGoalAndLooksAtTheLookPoint) {
    ABTestManager::useDynamicCamera = true;
    vehicle->transform().SetPosition({0, 0, 80});
    follow->setTarget(vehicle);
    EXPECT_EQ(follow->targetDestination.get(), bay);
    StepSeconds(world, 4);
    const glm::vec3 pos = camera->transform().position();
    ExpectNear(pos, glm::vec3(0, 0, 80) + glm::vec3(0, 15.5f, -25), 1e-2f, "camera position");
    const glm::vec3 towardsLook = glm::normalize(glm::vec3(0, -13.5f, 40) - pos);
    EXPECT_GT(glm::dot(camera->transform().forward(), towardsLook), 0.9999f);
}

TEST_F(CameraFollowTest, NoFollowingWithoutTheVehiclesRunStateOrWhenDisabled) {
    follow->setTarget(vehicle);
    world.Destroy(vehicle->GetComponent<game::PlayerReferences>());
    world.Step(1.0 / 60);  // destroyed at the end of this frame
    const glm::vec3 start = camera->transform().position();
    StepFrames(world, 30);
    EXPECT_EQ(camera->transform().position(), start) << "no run state: no following";

    refs = vehicle->AddComponent<game::PlayerReferences>();
    refs->steeringWheel.name = "wheel";
    // The run state is back before the rig is disabled, so being disabled is the only thing left
    // to hold the camera.
    follow->SetEnabled(false);
    StepFrames(world, 30);
    EXPECT_EQ(camera->transform().position(), start) << "a disabled rig does not follow";
    follow->SetEnabled(true);
    StepFrames(world, 30);
    // Shows that the camera had somewhere to go; had it been on its goal already, the two checks
    // for stillness would prove nothing.
    EXPECT_NE(camera->transform().position(), start);
}

TEST_F(CameraFollowTest, LerpStopSmoothsWithoutOvershootAndComesToRest) {
    follow->setTarget(vehicle);
    follow->LerpStop = true;
    const glm::vec3 goal = vehicle->transform().position() + follow->offset;
    float previousDistance = glm::distance(camera->transform().position(), goal);
    bool moved = false;
    for (int frame = 0; frame < 240; ++frame) {
        world.Step(1.0 / 60);
        const float d = glm::distance(camera->transform().position(), goal);
        // The distance may only shrink, apart from 0.0001 for rounding, so a frame that carries
        // the camera away from its goal fails.
        EXPECT_LE(d, previousDistance + 1e-4f) << "frame " << frame << ": the damped camera overshot";
        if (glm::length(follow->velocity) > 0.1f) moved = true;
        previousDistance = d;
    }
    EXPECT_TRUE(moved) << "the damped mode carries a velocity";
    EXPECT_LT(previousDistance, 1e-3f);
    EXPECT_LT(glm::length(follow->velocity), 1e-2f);

    // Linear mode: each frame covers frame time x speed of the remaining way, without a velocity.
    follow->LerpStop = false;
    follow->velocity = glm::vec3(0);
    // Placed 12 past the goal: one frame of 0.02 s at speed 5 covers 0.1 of the way, which is 1.2,
    // and leaves 10.8.
    camera->transform().SetPosition(goal + glm::vec3(0, 0, 12));
    world.Step(0.02);
    EXPECT_NEAR(glm::distance(camera->transform().position(), goal), 12 * (1 - 0.02f * 5), 1e-3f);
    EXPECT_EQ(follow->velocity, glm::vec3(0));
}

// The first override sets aside the target and both offsets. A second one on top must not replace
// what was set aside, or CancelOverride would return to the crane; a single cancel therefore ends
// nested overrides together.
TEST_F(CameraFollowTest, OverrideFollowsAnotherTargetAndCancelRestoresEverything) {
    follow->setTarget(vehicle);
    follow->lookOffset = {0, 1, 0};
    GameObject* crane = world.CreateObject("Crane");

    follow->SetOverrideTarget(crane, glm::vec3(5, 5, 5));
    EXPECT_EQ(follow->target.get(), crane);
    EXPECT_EQ(follow->offset, glm::vec3(5, 5, 5));
    EXPECT_EQ(follow->lookOffset, glm::vec3(0, 1, 0)) << "an offset not given is kept";

    GameObject* hook = world.CreateObject("Hook");
    // nullopt keeps the offset now in use, the crane's (5, 5, 5), not the one from before the
    // overrides.
    follow->SetOverrideTarget(hook, std::nullopt, glm::vec3(0, 2, 0));
    EXPECT_EQ(follow->target.get(), hook);
    EXPECT_EQ(follow->offset, glm::vec3(5, 5, 5));
    EXPECT_EQ(follow->lookOffset, glm::vec3(0, 2, 0));

    follow->CancelOverride();
    EXPECT_EQ(follow->target.get(), vehicle) << "a nested override still returns to the vehicle";
    EXPECT_EQ(follow->offset, glm::vec3(0, 10, -20));
    EXPECT_EQ(follow->lookOffset, glm::vec3(0, 1, 0));
    follow->CancelOverride();
    EXPECT_EQ(follow->target.get(), vehicle) << "cancelling with no override changes nothing";
}

TEST_F(CameraFollowTest, RefreshInstantJumpsAndLooksAtTheLookOffset) {
    follow->offset = {0, 4, -3};
    follow->lookOffset = {0, 4, 0};
    // The camera goes to the point plus offset, (10, 4, 7), and looks at the point plus
    // lookOffset, (10, 4, 10); equal heights make the view level along +Z.
    follow->RefreshInstant({10, 0, 10});
    ExpectNear(camera->transform().position(), {10, 4, 7}, 1e-5f, "position");
    ExpectNear(camera->transform().forward(), {0, 0, 1}, 1e-5f, "looks level at the raised point");
    ExpectNear(camera->transform().up(), {0, 1, 0}, 1e-5f, "world up");
}

TEST_F(CameraFollowTest, SetTargetWithNoneFollowsTheVehicleAndWaitThenSetTargetWaits) {
    testing_support::LogCapture log;
    GameObject* intro = world.CreateObject("Ship");
    follow->setTarget(intro);
    EXPECT_EQ(follow->target.get(), intro);
    EXPECT_EQ(follow->targetDestination.get(), bay);
    EXPECT_TRUE(log.Contains("Setting Target!"));

    // The two readings bracket the wait: after 0.25 s the old target is still followed, and after
    // about 0.35 s the vehicle is.
    follow->waitThenSetTarget();
    StepSeconds(world, 0.25);
    EXPECT_EQ(follow->target.get(), intro);
    StepSeconds(world, 0.1);
    EXPECT_EQ(follow->target.get(), vehicle) << "without a registered vehicle controller, the run state's root";
}

// Written without the fixture, which would already have made a vehicle, so the resets are repeated
// here.
TEST(CameraFollowBeforeTheVehicle, FollowingTheVehicleBeforeItExistsPicksItUpOnceItDoes) {
    Settings::UseInMemory();
    ABTestManager::ResetFlags();
    World world;
    GameObject* camera = world.CreateObject("Main Camera");
    camera->AddComponent<Camera>();
    auto* follow = camera->AddComponent<CameraFollow>();
    follow->offset = {0, 10, -20};
    testing_support::LogCapture log;
    // The request stays open: the frames run with no target and no warning, and following begins
    // in the first frame in which a vehicle with its run state exists.
    follow->setTarget(nullptr);  // the intro, before the level has spawned the vehicle
    StepFrames(world, 3);
    EXPECT_EQ(follow->target.get(), nullptr);

    GameObject* vehicle = world.CreateObject("Truck");
    vehicle->transform().SetPosition({30, 0, 0});
    vehicle->AddComponent<game::PlayerReferences>()->steeringWheel.name = "wheel";
    world.Step(1.0 / 60);
    EXPECT_EQ(follow->target.get(), vehicle) << "picked up the frame it exists";
    StepSeconds(world, 3);
    ExpectNear(camera->transform().position(), {30, 10, -20}, 1e-2f, "following it");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(CameraFollowTest, SetTargetWithNoneInATrailerLevelFollowsTheSwitchersActiveTractor) {
    // The two rigs' tractors; the truck itself (with the run state) is the fixture's vehicle.
    auto tractor = [&](const char* name) {
        Rigidbody* body = world.CreateObject(name, &vehicle->transform())->AddComponent<Rigidbody>();
        body->isKinematic = true;
        return body;
    };
    auto* switcher = world.CreateObject("Trailer Truck")->AddComponent<game::TrailerSwitcher>();
    switcher->Standard.Car = tractor("Standard Tractor");
    switcher->Reverse.Car = tractor("Reverse Tractor");

    follow->setTarget(nullptr);
    EXPECT_EQ(follow->target.get(), &switcher->Standard.Car->gameObject()) << "not the truck";
    EXPECT_EQ(follow->targetDestination.get(), bay);
    // state picks the rig: false gives Standard.Car, true gives Reverse.Car. The target is asked
    // for again after the change, as a revive would do.
    switcher->state = true;
    follow->setTarget(nullptr);  // a revive, while backing up
    EXPECT_EQ(follow->target.get(), &switcher->Reverse.Car->gameObject());
    follow->setTarget(vehicle);
    EXPECT_EQ(follow->target.get(), vehicle) << "a given target is followed as is";
}

TEST_F(CameraFollowTest, TheInstanceReadsEmptyOnceTheCameraIsGone) {
    EXPECT_EQ(CameraFollow::instance.get(), follow);
    world.Destroy(camera);
    // The component goes at the end of the frame, and the static handle must then turn empty by
    // itself, so that later users find nothing instead of a dangling pointer.
    world.Step(1.0 / 60);
    EXPECT_FALSE(CameraFollow::instance);
}

}  // namespace
