// How the truck feels at parking speeds: letting go of both pedals brings it
// to a stop within its own length, and a barrier it touched never holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/VehicleWheel.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace {

using engine::vehicle::VehicleController;
using vehicle_test::VehicleFixture;

constexpr float kTruckLength = 6.5f;  // the body's box

struct CoastCase {
    float kmh;
    float maxMetres;
};
class CoastTest : public VehicleFixture, public ::testing::WithParamInterface<CoastCase> {};

TEST_P(CoastTest, ReleasingBothPedalsStopsTheTruck) {
    Ground();
    VehicleController* truck = Truck();
    truck->topSpeed = GetParam().kmh;
    Seconds(1.0);
    truck->throttleInput = 1;
    ASSERT_TRUE(SecondsUntil(30, [&] { return truck->speed() > GetParam().kmh - 0.5f; }));
    Seconds(1.0);
    truck->topSpeed = 40;
    truck->throttleInput = 0;
    const glm::vec3 from = truck->transform().position();
    double t = 0;
    ASSERT_TRUE(SecondsUntil(20, [&] {
        t += 1.0 / 60;
        return truck->speed() < 0.05f;
    }));
    const float distance = glm::length(truck->transform().position() - from);
    if (std::getenv("TP_PRINT_FIGURES"))
        std::printf("coast from %.0f km/h: %.2f m in %.2f s\n", GetParam().kmh, distance, t);
    EXPECT_LT(distance, GetParam().maxMetres);
    const float v = GetParam().kmh / 3.6f;
    EXPECT_GT(distance, v * v / (2 * 8.0f)) << "letting go is gentler than braking hard";
}
INSTANTIATE_TEST_SUITE_P(Speeds, CoastTest,
                         ::testing::Values(CoastCase{10, kTruckLength}, CoastCase{20, kTruckLength},
                                           CoastCase{40, 4 * kTruckLength}));

// A barrier the truck ran into at 5 km/h, head-on, at an angle or backing up,
// then full throttle away from it (steering away where it stands askew).
struct BarrierCase {
    const char* name;
    float barrierYaw;  // degrees
    bool intoItBackwards;
    bool awayBackwards;
    float steerAway;
};
class BarrierTest : public VehicleFixture, public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(BarrierTest, TheTruckDrivesAwayFromABarrierItRanInto) {
    const BarrierCase& c = GetParam();
    Ground();
    const float side = c.intoItBackwards ? -1.0f : 1.0f;
    Spawn("templates/props/barrier", {0, 0, side * 9.0f}, c.barrierYaw);
    VehicleController* truck = Truck();
    Seconds(1.0);
    if (c.intoItBackwards) truck->StartChangeGear(-1);
    Seconds(0.5);
    truck->topSpeed = 5;
    truck->throttleInput = 1;
    // Pushing against it until the truck has stopped there.
    ASSERT_TRUE(
        SecondsUntil(15, [&] { return std::abs(truck->transform().position().z) > 3.0f && truck->speed() < 0.5f; }));
    Seconds(1.0);
    const glm::vec3 against = truck->transform().position();
    truck->throttleInput = 0;
    truck->StartChangeGear(c.awayBackwards ? -1 : 0);
    Seconds(0.5);
    truck->topSpeed = 40;
    truck->steerInput = c.steerAway;
    truck->throttleInput = 1;
    Seconds(4.0);
    const float moved = glm::length(truck->transform().position() - against);
    EXPECT_GT(moved, 3.0f) << c.name;
    EXPECT_GT(truck->speed(), 5.0f) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Barriers, BarrierTest,
                         ::testing::Values(BarrierCase{"HeadOnThenBack", 0, false, true, 0},
                                           BarrierCase{"BackingThenForward", 0, true, false, 0},
                                           BarrierCase{"AskewThenForward", 30, false, false, -1},
                                           BarrierCase{"AskewOtherWayThenForward", -30, false, false, 1},
                                           BarrierCase{"AskewStraightThenForward", 30, false, false, 0},
                                           BarrierCase{"BackingAskewThenForward", 30, true, false, 0},
                                           BarrierCase{"BackingAskewThenBack", 30, true, true, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Pushing on into a barrier head-on goes nowhere: the scrub lets the truck
// slide along an obstacle, never through it or sideways off a straight push.
TEST_F(VehicleFixture, PushingOnIntoABarrierHeadOnStaysPut) {
    Ground();
    Spawn("templates/props/barrier", {0, 0, 9.0f});
    VehicleController* truck = Truck();
    Seconds(1.0);
    truck->topSpeed = 5;
    truck->throttleInput = 1;
    ASSERT_TRUE(SecondsUntil(15, [&] { return truck->transform().position().z > 3.0f && truck->speed() < 0.5f; }));
    truck->topSpeed = 40;
    Seconds(4.0);
    const glm::vec3 at = truck->transform().position();
    EXPECT_LT(at.z + kTruckLength / 2, 9.0f) << "through the barrier";
    EXPECT_LT(std::abs(at.x), 0.3f);
    EXPECT_LT(std::abs(Yaw(truck->transform())), 2.0f);
}

}  // namespace
