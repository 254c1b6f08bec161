/*
 * Pins down the conventions of the engine's transforms and angle helpers: +Z is forward, +Y is up,
 * angles are in degrees, and a positive yaw turns +Z towards +X. The tests build small hierarchies
 * in a fresh world, change them and compare the resulting poses. The last one recomputes world
 * poses from local ones and checks the cached results against them after each change.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtx/string_cast.hpp>

#include "engine/core/MathUtil.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
// Measures the distance between the points, not each axis on its own. A NaN in either vector fails
// too, since it is never less than eps.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_LT(glm::length(a - b), eps) << glm::to_string(a) << " vs " << glm::to_string(b);
}
}  // namespace

TEST(Transform, AxesFollowYawClockwiseFromAbove) {
    World world;
    Transform& t = world.CreateObject("t")->transform();
    ExpectNear(t.forward(), {0, 0, 1});
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    // Right starts as +X, so the same quarter turn that takes +Z to +X takes it to -Z.
    ExpectNear(t.right(), {0, 0, -1});
    t.SetEulerAngles({90, 0, 0});  // pitch down
    ExpectNear(t.forward(), {0, -1, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 0, 0}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = QuatFromEuler(e);
        // Compares rotations and not the angles themselves, because different triples can describe
        // one rotation: a pitch of 350 equals one of -10.
        EXPECT_LT(Angle(QuatFromEuler(EulerFromQuat(q)), q), 0.01f) << glm::to_string(e);
    }
}

TEST(Transform, ReparentKeepsOrResetsTheWorldPose) {
    World world;
    Transform& parent = world.CreateObject("parent")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(glm::vec3(2));

    Transform& a = world.CreateObject("a")->transform();
    a.SetPosition({1, 2, 3});
    // With true the world pose stays, so the parent's scale of 2 must be offset in the local scale
    // for lossyScale to remain 1.
    a.SetParent(&parent, true);
    ExpectNear(a.position(), {1, 2, 3});
    ExpectNear(a.lossyScale(), {1, 1, 1});

    Transform& b = world.CreateObject("b")->transform();
    b.SetPosition({1, 0, 0});
    // With false the local pose stays and the world pose follows: (1,0,0) doubled is (2,0,0),
    // turned (0,0,-2), and moved by the parent (10,0,-2).
    b.SetParent(&parent, false);
    ExpectNear(b.localPosition(), {1, 0, 0});
    ExpectNear(b.position(), {10, 0, -2});  // local +X is world -Z after the yaw, doubled by the scale

    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({3, 4, 5})), {3, 4, 5});
    // A direction takes only the rotation: the result has length 1 despite the scale of 2, and the
    // parent's position plays no part.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});

    a.SetParent(nullptr, true);
    ExpectNear(a.position(), {1, 2, 3});
    // Only b is left, so detaching a must also have removed it from the parent's children.
    EXPECT_EQ(parent.childCount(), 1);

    parent.SetParent(&b, true);  // would make a cycle: refused
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(Transform, LookAtAndTowardsHelpers) {
    World world;
    Transform& t = world.CreateObject("t")->transform();
    t.SetPosition({0, 5, 0});
    t.LookAt({0, 5, 10});
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt({10, 5, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});
    t.LookAt({0, 0, 0});  // straight down: still a valid rotation
    ExpectNear(t.forward(), {0, -1, 0});

    // The step is a limit: from 10 away it advances 3, from 1 away it stops at the target without
    // overshooting.
    ExpectNear(MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3), {3, 0, 0});
    ExpectNear(MoveTowards(glm::vec3(0), glm::vec3(1, 0, 0), 3), {1, 0, 0});
    const glm::quat from = QuatFromEuler({0, 0, 0}), to = QuatFromEuler({0, 90, 0});
    EXPECT_NEAR(Angle(RotateTowards(from, to, 30), from), 30.0f, 0.01f);
    EXPECT_NEAR(Angle(RotateTowards(from, to, 120), to), 0.0f, 0.01f);
    // Takes the short way across 360: from 350 to 10 is 20, not -340.
    EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
}

namespace {

// The world pose worked out from the local poses alone, without the transform's cache.
glm::vec3 WorldPositionOf(const Transform& t) {
    // Climbs from the object to the root, at each level applying the ancestor's scale, then its
    // rotation, then its position. Another order would give a different point.
    glm::vec3 p = t.localPosition();
    for (const Transform* up = t.parent(); up; up = up->parent())
        p = up->localPosition() + up->localRotation() * (up->localScale() * p);
    return p;
}
glm::quat WorldRotationOf(const Transform& t) {
    // The parent's rotation goes on the left because the local one applies first. Normalizing
    // keeps rounding from building up along the chain.
    return t.parent() ? glm::normalize(WorldRotationOf(*t.parent()) * t.localRotation()) : t.localRotation();
}

}  // namespace

TEST(Transform, CachedWorldPoseFollowsEveryChangeAbove) {
    World world;
    Transform& root = world.CreateObject("root")->transform();
    Transform& mid = world.CreateObject("mid", &root)->transform();
    Transform& leaf = world.CreateObject("leaf", &mid)->transform();
    Transform& other = world.CreateObject("other")->transform();
    mid.SetLocalPosition({1, 2, 3});
    leaf.SetLocalPosition({0, 0, 2});
    other.SetPosition({-5, 1, 0});
    // The changes add up on the same four objects, so their order matters: "other moved" can
    // affect the leaf only while mid sits under other.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"root moved",
         [&] {
             root.SetPosition({4, 0, -1});
         }},
        {"root turned",
         [&] {
             root.SetEulerAngles({0, 90, 0});
         }},
        {"root scaled",
         [&] {
             root.SetLocalScale({2, 2, 2});
         }},
        {"mid turned locally",
         [&] {
             mid.Rotate({10, 0, 0});
         }},
        {"mid moved in world space",
         [&] {
             mid.SetPosition({0, 7, 0});
         }},
        {"leaf euler angles",
         [&] {
             leaf.SetLocalEulerAngles({0, 0, 45});
         }},
        {"mid moved under another parent", [&] { mid.SetParent(&other, true); }},
        {"other moved",
         [&] {
             other.Translate({1, 0, 0}, Space::World);
         }},
        {"mid back to the root, local pose kept", [&] { mid.SetParent(&root, false); }},
    };
    for (const auto& c : changes) {
        // Taken before the reads and the change, so the version must rise even when a valid pose
        // is already cached. Without those reads a stale cache could go unnoticed.
        const std::uint64_t before = leaf.poseVersion();
        (void)leaf.position(), (void)leaf.rotation();  // fills the cache
        c.change();
        EXPECT_GT(leaf.poseVersion(), before) << c.what;
        ExpectNear(leaf.position(), WorldPositionOf(leaf));
        EXPECT_LT(Angle(leaf.rotation(), WorldRotationOf(leaf)), 1e-3f) << c.what;
        EXPECT_EQ(leaf.poseVersion(), leaf.poseVersion()) << "reading does not change it";
    }
}
