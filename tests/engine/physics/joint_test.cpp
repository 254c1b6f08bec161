// Joints: hinges, fixed joints, configurable joints with a rotation drive,
// connecting and disconnecting at run time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Rigidbody;
using physics_test::PhysicsFixture;

using JointTest = PhysicsFixture;

TEST_F(JointTest, HingeToTheWorldSwingsAtItsLengthAndDisconnectLetsGo) {
    engine::GameObject* bob = Box("Bob", {2, 5, 0}, glm::vec3(0.3f));
    auto* hinge = bob->AddComponent<engine::HingeJoint>();
    hinge->anchor = {-2, 0, 0};  // the pivot at (0, 5, 0)
    // Turning about z keeps the swing in the x-y plane, which is why z is checked below along with
    // the distance.
    hinge->axis = {0, 0, 1};
    Seconds(0.7);
    ASSERT_TRUE(hinge->isConnected());
    for (int i = 0; i < 40; ++i) {
        Frames(3);
        const glm::vec3 p = bob->transform().position();
        // Sampled every third frame, so a joint that stretches in mid-swing fails even if it
        // recovers by the end.
        ASSERT_NEAR(glm::length(p - glm::vec3(0, 5, 0)), 2.0f, 0.02f);
        ASSERT_NEAR(p.z, 0.0f, 1e-3f);
    }
    EXPECT_LT(bob->transform().position().y, 4.5f) << "it swings down";

    hinge->Disconnect();
    Seconds(2.0);
    EXPECT_FALSE(hinge->isConnected());
    // While joined, the bob cannot get lower than 5 - 2 = 3. Two seconds of free fall cover about
    // 19.6 units, so -5 can only mean that it was released.
    EXPECT_LT(bob->transform().position().y, -5.0f) << "free, it falls";
}

TEST_F(JointTest, FixedJointCarriesTheConnectedBodyAndReconnectsElsewhere) {
    Ground();
    engine::GameObject* cab = Box("Cab", {0, 0.5f, 0}, {2, 1, 2}, 100);
    // The load's underside starts at 2.5, above the cab's top at 1. Without the joint it would
    // land on the cab with the centres 1.0 apart instead of 2.5.
    engine::GameObject* load = Box("Load", {0, 3, 0}, {1, 1, 1}, 10);
    auto* joint = load->AddComponent<engine::FixedJoint>();
    joint->connectedBody = cab->GetComponent<Rigidbody>();
    Seconds(0.5);
    ASSERT_TRUE(joint->isConnected());
    const glm::vec3 offset = load->transform().position() - cab->transform().position();
    EXPECT_NEAR(offset.y, 2.5f, 0.05f) << "the load is held up, not dropped";
    cab->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    Seconds(0.5);
    EXPECT_NEAR((load->transform().position() - cab->transform().position()).y, offset.y, 0.05f);

    // Its partner deactivated: the joint lets go, and holds again when it returns.
    cab->SetActive(false);
    Frames(1);
    EXPECT_FALSE(joint->isConnected());
    // Nothing calls Connect here: the joint has to form again by itself once its partner is
    // active.
    cab->SetActive(true);
    Frames(1);
    EXPECT_TRUE(joint->isConnected());

    joint->Connect(nullptr);  // now pinned to the world where it is
    Frames(1);
    EXPECT_TRUE(joint->isConnected());
    const glm::vec3 pinned = load->transform().position();
    Seconds(1.0);
    // An unpinned load would drop towards the cab, far more than 0.02 in a second.
    EXPECT_LT(glm::length(load->transform().position() - pinned), 0.02f);
}

TEST_F(JointTest, ConfigurableJointDriveTurnsTowardsTheTargetRotation) {
    engine::GameObject* post = world.CreateObject("Post");
    auto* postBody = post->AddComponent<Rigidbody>();
    // A kinematic post is not turned by the drive's reaction, so the arm's yaw can be measured
    // against the world. It has no collider, so the arm can share its position.
    postBody->SetKinematic(true);
    engine::GameObject* arm = Box("Arm", {0, 0, 0}, {0.2f, 0.2f, 2});
    arm->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* joint = arm->AddComponent<engine::ConfigurableJoint>();
    joint->connectedBody = postBody;
    joint->axis = {1, 0, 0};
    // With x and y as the joint's axes, its frame matches the world's and the free angular Y is
    // plain yaw.
    joint->secondaryAxis = {0, 1, 0};
    joint->angularXMotion = engine::ConfigurableJointMotion::Locked;
    joint->angularYMotion = engine::ConfigurableJointMotion::Free;
    joint->angularZMotion = engine::ConfigurableJointMotion::Locked;
    joint->angularDrive.positionSpring = 400;
    joint->angularDrive.positionDamper = 40;
    Frames(2);
    ASSERT_TRUE(joint->isConnected());
    joint->SetTargetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    Seconds(4.0);
    const glm::vec3 fwd = arm->transform().forward();
    // Yaw is 0 along +z and grows towards +x. A turn of 30 degrees gives a forward of about (0.5,
    // 0, 0.87), hence +30; a drive that applied the inverse rotation would give -30.
    const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    EXPECT_NEAR(yaw, 30.0f, 2.0f);
    EXPECT_LT(glm::length(arm->transform().position()), 0.01f) << "linear axes stay locked";
}

TEST_F(JointTest, HingeLimitsHoldTheAngle) {
    engine::GameObject* door = Box("Door", {1, 5, 0}, {2, 0.2f, 0.2f});
    auto* hinge = door->AddComponent<engine::HingeJoint>();
    // The pivot is at (0, 5, 0) and the door starts level along +x, so the limits count from the
    // horizontal.
    hinge->anchor = {-1, 0, 0};
    hinge->axis = {0, 0, 1};
    hinge->useLimits = true;
    hinge->limits = {-20, 20};
    Seconds(2.0);
    const glm::vec3 dir = glm::normalize(door->transform().position() - glm::vec3(0, 5, 0));
    // Measured from the door's position alone: hanging 20 degrees down gives dir.y of about -0.34.
    EXPECT_NEAR(glm::degrees(std::asin(-dir.y)), 20.0f, 2.0f);
    // The joint's own reading must agree; only its size is compared, as its sign depends on the
    // axis direction.
    EXPECT_NEAR(std::abs(hinge->angle()), 20.0f, 2.0f);
}

}  // namespace
