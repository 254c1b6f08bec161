// A truck with a hinged trailer backing up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace {

using vehicle_test::VehicleFixture;

using TrailerTest = VehicleFixture;

TEST_F(TrailerTest, ReversesTwentyMetresStraightWithoutJackknifing) {
    Ground();
    engine::GameObject* rig = Spawn("vehicles/truck_trailer");
    auto* truck = engine::vehicle::PlayerVehicle::FindController(*rig);
    truck->externalController = true;
    engine::Transform* trailerT = rig->transform().Find("Trailer");
    ASSERT_NE(trailerT, nullptr);
    engine::GameObject* trailer = &trailerT->gameObject();
    auto* hinge = trailer->GetComponent<engine::HingeJoint>();
    // The rig gets two seconds to settle on the ground and connect its hinge, so the start
    // position below excludes any movement from spawning.
    Seconds(2.0);
    ASSERT_TRUE(hinge->isConnected());
    const glm::vec3 start = trailer->transform().position();

    truck->topSpeed = 10;
    truck->StartChangeGear(-1);
    truck->steerInput = 0;
    truck->throttleInput = 0.6f;
    // The predicate records the worst values each time it runs, so a brief fold or gap still fails
    // the test even if the rig is straight again at the end.
    float worstHitch = 0, worstGap = 0;
    const bool done = SecondsUntil(40, [&] {
        const float hitch = std::abs(Yaw(truck->transform()) - Yaw(trailer->transform()));
        worstHitch = std::max(worstHitch, hitch);
        // The hitch points of both bodies stay together.
        const glm::vec3 onTruck = truck->transform().TransformPoint({0, 1.0f, -2.5f});
        // The truck's hitch point is 2.5 m behind its origin and the trailer's is directly above
        // its own; compared in world space, their distance is the stretch of the joint.
        const glm::vec3 onTrailer = trailer->transform().TransformPoint({0, 1.0f, 0});
        worstGap = std::max(worstGap, glm::length(onTruck - onTrailer));
        // Backing up lowers z, so the travelled distance is start minus current: from z = 0 the
        // run ends once the trailer passes -20.
        return start.z - trailer->transform().position().z > 20.0f;
    });
    ASSERT_TRUE(done) << "backed up only " << start.z - trailer->transform().position().z << " m";
    EXPECT_LT(worstHitch, 3.0f) << "degrees between cab and trailer";
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(std::abs(trailer->transform().position().x - start.x), 0.3f);
    EXPECT_TRUE(hinge->isConnected());
}

}  // namespace
