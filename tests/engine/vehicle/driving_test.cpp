// How the truck drives at parking speeds: at rest, top speed and its cap,
// braking, turning circle, and straight lines forward and backward.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/VehicleLayers.h"
#include "engine/vehicle/VehicleWheel.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace {

using engine::vehicle::VehicleController;
using vehicle_test::VehicleFixture;

using DrivingTest = VehicleFixture;

// The expected numbers mirror the truck's content template, so a change there has to be made here
// as well.
TEST_F(DrivingTest, TemplateLoadsWithItsSettings) {
    Ground();
    VehicleController* truck = Truck();
    EXPECT_FLOAT_EQ(truck->rigidbody()->mass, 6000.0f);
    EXPECT_FLOAT_EQ(truck->topSpeed, 40.0f);
    EXPECT_EQ(truck->AllWheels().size(), 4u);
    EXPECT_NEAR(truck->wheelbase(), 4.2f, 1e-4f);
    EXPECT_TRUE(truck->engineRunning);
    EXPECT_EQ(truck->gameObject().layer(), engine::vehicle::kVehicleLayer);
    EXPECT_EQ(truck->transform().Find("Wheels/FL")->gameObject().layer(), engine::vehicle::kWheelLayer);
}

struct RestCase {
    // The ground is tilted about the x axis, so the slope runs along the length of the truck,
    // where it could roll.
    float slopeDegrees;
    bool engineOn;
};
class RestTest : public VehicleFixture, public ::testing::WithParamInterface<RestCase> {};

// Creep is measured between the start and end of the watched time, jitter as the spread of heights
// in between, because a truck that bounces in place could end where it began.
TEST_P(RestTest, AtRestItNeitherCreepsNorJitters) {
    Ground(glm::angleAxis(glm::radians(GetParam().slopeDegrees), glm::vec3(1, 0, 0)));
    // Dropped from half a metre, so the first three seconds go to landing and settling before
    // anything is measured.
    VehicleController* truck = Truck({0, 0.5f, 0});
    if (!GetParam().engineOn) truck->KillEngine();
    Seconds(3.0);
    for (auto* w : truck->AllWheels()) EXPECT_TRUE(w->collider()->isGrounded());
    const glm::vec3 settled = truck->transform().position();
    const float yaw = Yaw(truck->transform());
    std::vector<float> heights;
    // 300 steps are five seconds.
    for (int i = 0; i < 300; ++i) {
        world.Step(testing_support::kFrame);
        heights.push_back(truck->transform().position().y);
    }
    EXPECT_LT(glm::length(truck->transform().position() - settled), 0.005f) << "creep";
    EXPECT_NEAR(Yaw(truck->transform()), yaw, 0.05f);
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_LT(*hi - *lo, 0.002f) << "jitter";
    EXPECT_LT(truck->speed(), 0.05f);
}
// Flat ground and an 8 degree slope, each with the engine on and off: the truck must hold without
// any pedal in either state.
INSTANTIATE_TEST_SUITE_P(Slopes, RestTest,
                         ::testing::Values(RestCase{0, true}, RestCase{0, false}, RestCase{8, true},
                                           RestCase{8, false}));

TEST_F(DrivingTest, AcceleratesToAndHoldsTopSpeedAndFollowsTheCap) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(1.0);
    truck->throttleInput = 1;
    // An assertion that ends the test, since the samples below mean nothing until the truck is
    // near its 40 km/h.
    ASSERT_TRUE(SecondsUntil(30, [&] { return truck->speed() > 39.0f; })) << truck->speed();
    std::vector<float> speeds;
    for (int i = 0; i < 300; ++i) {
        world.Step(testing_support::kFrame);
        speeds.push_back(truck->speed());
    }
    const auto [lo, hi] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_GT(*lo, 38.0f);
    EXPECT_LT(*hi, 41.0f);

    // The throttle stays at 1 throughout, so the cap alone has to slow the truck from 40 to 20 and
    // then let it climb to 30.
    truck->topSpeed = 20;  // the cap comes down while driving
    Seconds(6.0);
    EXPECT_NEAR(truck->speed(), 20.0f, 1.0f);
    truck->topSpeed = 30;
    Seconds(8.0);
    EXPECT_NEAR(truck->speed(), 30.0f, 1.5f);
    // The truck started at x = 0 and drives along z, so x is its sideways drift.
    EXPECT_LT(std::abs(truck->transform().position().x), 0.1f) << "driving straight stays straight";
}

// At 24.5 km/h, or 6.8 m/s, stopping within 6 m takes a mean deceleration of at least 6.8 x 6.8 /
// 12 = 3.9 m/s2, and needing more than 2 m keeps it below about 11.6.
TEST_F(DrivingTest, StopsWithinAShortDistanceAndStaysStopped) {
    Ground();
    VehicleController* truck = Truck();
    truck->topSpeed = 25;
    Seconds(1.0);
    truck->throttleInput = 1;
    ASSERT_TRUE(SecondsUntil(20, [&] { return truck->speed() > 24.5f; }));
    truck->throttleInput = 0;
    truck->brakeInput = 1;
    const glm::vec3 from = truck->transform().position();
    ASSERT_TRUE(SecondsUntil(5, [&] { return truck->speed() < 0.05f; }));
    const float distance = glm::length(truck->transform().position() - from);
    EXPECT_LT(distance, 6.0f);
    EXPECT_GT(distance, 2.0f) << "a truck does not stop dead either";
    truck->brakeInput = 0;
    Seconds(1.5);  // the body rocks back on its springs
    // Taken after the rocking has died down, so the check below sees only rolling.
    const glm::vec3 stopped = truck->transform().position();
    Seconds(3.0);
    EXPECT_LT(glm::length(truck->transform().position() - stopped), 0.005f) << "no roll-back or creep";
}

TEST_F(DrivingTest, FullLockGivesTheExpectedTurningCircle) {
    for (const float steer : {1.0f, -1.0f}) {
        // Each direction gets a fresh world, so the second run starts from rest at the origin.
        // Ground() and Truck() work on the fixture's world, which is why their steps are written
        // out here.
        engine::World w;
        engine::GameObject* ground = w.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
        engine::GameObject* g =
            engine::Content::Instantiate(w, "vehicles/truck", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        VehicleController* truck = engine::vehicle::PlayerVehicle::FindController(*g);
        truck->externalController = true;
        truck->topSpeed = 8;
        testing_support::StepSeconds(w, 1.0);
        truck->steerInput = steer;
        truck->throttleInput = 0.6f;
        // Gives the truck time to reach its speed and a steady lock before the path is recorded.
        testing_support::StepSeconds(w, 4.0);
        // The rear axle's midpoint runs on a circle of radius wheelbase / tan(steer angle).
        std::vector<glm::vec2> path;
        // Forty seconds at 8 km/h, or 2.2 m/s, make about 89 m, a full turn for any radius up to
        // 14 m. The mean of the points is the centre only if they cover the circle about evenly; a
        // short arc would pull it towards itself.
        for (int i = 0; i < 60 * 40; ++i) {
            w.Step(testing_support::kFrame);
            const glm::vec3 p = truck->transform().TransformPoint({0, 0, -2.0f});
            path.push_back({p.x, p.z});
        }
        glm::vec2 centre(0.0f);
        for (const auto& p : path) centre += p;
        centre /= static_cast<float>(path.size());
        float radius = 0;
        for (const auto& p : path) radius += glm::length(p - centre);
        radius /= static_cast<float>(path.size());
        // Uses the angle the wheels actually reached. With the 4.2 m wheelbase, 30 degrees would
        // give 4.2 / 0.577 = 7.3 m.
        const float expected = truck->wheelbase() / std::tan(glm::radians(std::abs(truck->currentSteerAngle())));
        EXPECT_NEAR(radius, expected, expected * 0.1f) << "steer " << steer;
        // The centre lies at positive x for steer 1 and at negative x for steer -1, so the product
        // is positive in both runs.
        EXPECT_GT(centre.x * steer, 0.0f) << "positive steering turns right";
        EXPECT_NEAR(truck->speed(), 8.0f, 1.0f);
    }
}

TEST_F(DrivingTest, ReversesInAStraightLineWithTheWheelCentred) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(1.0);
    truck->StartChangeGear(-1);
    // In reverse gear the throttle drives backwards, and half of it must still reach the cap of
    // 15.
    truck->throttleInput = 0.5f;
    truck->topSpeed = 15;
    const glm::vec3 start = truck->transform().position();
    // Backwards is towards negative z, so the distance is start minus position. At 15 km/h, or 4.2
    // m/s, 20 m take about five seconds plus the run-up.
    ASSERT_TRUE(SecondsUntil(30, [&] { return start.z - truck->transform().position().z > 20.0f; }));
    EXPECT_NEAR(truck->signedSpeed(), -15.0f, 1.0f) << "reverse has its own cap like forward";
    EXPECT_LT(std::abs(truck->transform().position().x - start.x), 0.1f);
    EXPECT_LT(std::abs(Yaw(truck->transform())), 0.5f);
}

TEST_F(DrivingTest, MirroredSteeringMultiplierTurnsTheOtherWay) {
    Ground();
    VehicleController* truck = Truck();
    // The multiplier belongs to the wheel, so all of them are flipped; the steering input itself
    // stays positive.
    for (auto* w : truck->AllWheels()) w->steeringMultiplier = -1;
    truck->topSpeed = 8;
    Seconds(1.0);
    truck->steerInput = 1;
    truck->throttleInput = 0.6f;
    Seconds(4.0);
    // With the usual multiplier the same input curves towards positive x, as the turning circle
    // test shows.
    EXPECT_LT(truck->transform().position().x, -1.0f) << "steering right with mirrored wheels turns left";
}

}  // namespace
