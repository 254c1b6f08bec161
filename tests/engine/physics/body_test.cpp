// Bodies under gravity, poses, velocities, kinematic switches, layers and rays.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Rigidbody;
using physics_test::PhysicsFixture;

using BodyTest = PhysicsFixture;

// The unit box starts at y = 3 and must rest with its centre half a unit above the ground's top
// face, at 0.5. The early check at 0.4 s shows that it got there by falling.
TEST_F(BodyTest, BoxFallsAndComesToRestOnTheGround) {
    Ground();
    engine::GameObject* box = Box("Box", {0, 3, 0});
    Seconds(0.4);
    EXPECT_LT(box->transform().position().y, 2.5f) << "the box should be falling";
    Seconds(3.0);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    // Taken after settling, so the next two seconds measure drift alone and not the fall.
    const glm::vec3 rest = box->transform().position();
    Seconds(2.0);
    EXPECT_LT(glm::length(box->transform().position() - rest), 1e-3f) << "a resting box must not drift";
    EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(BodyTest, ColliderOnAChildBelongsToTheBodyAbove) {
    Ground();
    engine::GameObject* root = world.CreateObject("Cart");
    root->transform().SetPosition({0, 2, 0});
    engine::GameObject* child = world.CreateObject("Hull", &root->transform());
    child->transform().SetLocalPosition({0, -0.5f, 0});
    auto* box = child->AddComponent<engine::BoxCollider>();
    box->size = {2, 0.4f, 2};
    // Added after the child's collider already exists, so the body has to pick up colliders below
    // it that were there first.
    auto* body = root->AddComponent<Rigidbody>();
    Seconds(3.0);
    EXPECT_EQ(box->attachedRigidbody(), body);
    // The hull's bottom (0.7 below the root) rests on the ground.
    EXPECT_NEAR(root->transform().position().y, 0.7f, 0.03f);
    // The child sits 0.5 below its root: 0.7 - 0.5 = 0.2, which is also half the hull's height of
    // 0.4.
    EXPECT_NEAR(child->transform().position().y, 0.2f, 0.03f);
}

TEST_F(BodyTest, SameInputsGiveTheSameResult) {
    auto run = [] {
        // Each run gets a world of its own, so nothing left over from the first can affect the
        // second.
        engine::World w;
        auto make = [&](const char* name, glm::vec3 p, float mass) {
            auto* g = w.CreateObject(name);
            g->transform().SetPosition(p);
            g->AddComponent<engine::BoxCollider>();
            g->AddComponent<Rigidbody>()->SetMass(mass);
            return g;
        };
        auto* ground = w.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
        // Twelve boxes with masses 1 to 12, shifted sideways in a repeating pattern. For i = 11
        // the start is (0.6, 13.1, 0.2) and the mass 12. The uneven pile gives many contacts,
        // where a difference in solving order would show.
        std::vector<engine::GameObject*> boxes;
        for (int i = 0; i < 12; ++i)
            boxes.push_back(make("b", {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, 1.0f + i));
        boxes[0]->GetComponent<Rigidbody>()->SetVelocity({2, 0, 1});
        testing_support::StepSeconds(w, 4.0);
        std::vector<glm::vec3> out;
        // Positions are copied out because the world, and the boxes with it, ends when the lambda
        // returns.
        for (auto* b : boxes) out.push_back(b->transform().position());
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compared with exact equality on purpose: a tolerance would hide small differences between
    // the runs.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "box " << i;
}

TEST_F(BodyTest, VelocitySetWhileInactiveHoldsWhenActivated) {
    engine::GameObject* box = Box("Box", {0, 10, 0});
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    box->SetActive(false);
    auto* body = box->GetComponent<Rigidbody>();
    // Velocity and position are both set while the object is inactive, and both must survive
    // activation. From x = 5, one second at 3 m/s ends at 8.
    body->SetVelocity({3, 0, 0});
    box->transform().SetPosition({5, 10, 0});
    EXPECT_EQ(body->velocity(), glm::vec3(3, 0, 0));
    box->SetActive(true);
    Seconds(1.0);
    EXPECT_NEAR(box->transform().position().x, 8.0f, 0.05f);
    EXPECT_NEAR(body->velocity().x, 3.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicSwitchKeepsThePoseAndFreezes) {
    engine::GameObject* box = Box("Box", {0, 10, 0});
    auto* body = box->GetComponent<Rigidbody>();
    Seconds(0.5);
    const glm::vec3 before = box->transform().position();
    // The box is already falling here, so the switch must stop it without moving it, and the
    // stored velocity must drop to zero.
    body->SetKinematic(true);
    EXPECT_EQ(box->transform().position(), before);
    Seconds(1.0);
    EXPECT_EQ(box->transform().position(), before);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    body->SetKinematic(false);
    Seconds(0.5);
    // Half a second after release it must be more than 0.5 lower, which shows that gravity acts on
    // it again.
    EXPECT_LT(box->transform().position().y, before.y - 0.5f) << "released, it falls again";
}

TEST_F(BodyTest, KinematicMovePushesDynamicBodies) {
    Ground();
    engine::GameObject* pusher = Box("Pusher", {-2, 0.5f, 0});
    auto* kin = pusher->GetComponent<Rigidbody>();
    kin->SetKinematic(true);
    engine::GameObject* crate = Box("Crate", {0, 0.5f, 0});
    Seconds(0.5);
    for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s
        // Each move starts from the position reached so far: 100 moves of 0.04 take the pusher
        // from -2 to 2.
        kin->MovePosition(kin->position() + glm::vec3(0.04f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
    // Both boxes are 1 wide, so their centres are about 1 apart while they touch. With the pusher
    // at 2, the crate should be near 3.
    EXPECT_GT(crate->transform().position().x, 2.5f) << "the crate is pushed ahead of the kinematic body";
}

TEST_F(BodyTest, TransformMovesTeleportTheBody) {
    engine::GameObject* box = Box("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    Frames(3);
    // A change made on the transform is checked after a frame has run, whereas SetPosition on the
    // body below must show on both sides at once, with no step between.
    box->transform().SetPosition({10, 5, 0});
    Frames(1);
    EXPECT_NEAR(body->position().x, 10.0f, 1e-4f);
    body->SetPosition({-4, 5, 0});
    EXPECT_NEAR(body->position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(box->transform().position().x, -4.0f, 1e-4f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsExpected) {
    struct Case {
        engine::ForceMode mode;
        glm::vec3 push;
        float expected;  // x velocity after one push and one 0.02 s step, mass 2
    };
    // With mass 2, Force gives 100 / 2 * 0.02 = 1 and Acceleration ignores the mass, giving 2.
    // Impulse gives 4 / 2 = 2, and VelocityChange adds the full 4 whatever the mass or step.
    const Case cases[] = {
        {engine::ForceMode::Force, {100, 0, 0}, 100.0f / 2 * 0.02f},
        {engine::ForceMode::Acceleration, {100, 0, 0}, 100.0f * 0.02f},
        {engine::ForceMode::Impulse, {4, 0, 0}, 2.0f},
        {engine::ForceMode::VelocityChange, {4, 0, 0}, 4.0f},
    };
    for (const Case& c : cases) {
        // A new world and body for each mode, so pushes do not add up. Gravity is off to leave the
        // push as the only force set.
        engine::World w;
        auto* g = w.CreateObject("b");
        g->AddComponent<engine::BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->AddForce(c.push, c.mode);
        w.Step(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(BodyTest, DragSlowsABody) {
    engine::GameObject* box = Box("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(10);
    body->SetVelocity({10, 0, 0});
    Seconds(1.0);
    // Plain exponential decay at this rate would leave 10 * e^-10, about 0.0005, after one second,
    // so the bound leaves room for a stepwise formula.
    EXPECT_LT(body->velocity().x, 0.01f);
}

TEST_F(BodyTest, IgnoredLayersPassThroughEachOther) {
    engine::GameObject* ground = Ground();
    ground->SetLayer(3);
    engine::GameObject* ghost = Box("Ghost", {0, 2, 0});
    ghost->SetLayer(4);
    engine::GameObject* solid = Box("Solid", {3, 2, 0});
    physics().IgnoreLayerCollision(3, 4);
    // The pair was set as (3, 4) and is read as (4, 3): the order of the layers must not matter.
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(4, 3));
    Seconds(2.0);
    // The slab's underside is at -1, so below -3 the ghost has passed right through. The solid
    // box, on neither layer, shows that the ground still holds others.
    EXPECT_LT(ghost->transform().position().y, -3.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    // Moving a falling body to a colliding layer makes it land again.
    physics().IgnoreLayerCollision(3, 4, false);
    ghost->GetComponent<Rigidbody>()->SetPosition({0, 2, 0});
    // Clears the speed gained in the long fall, so the second landing starts from rest at y = 2.
    ghost->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Seconds(2.0);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, RaycastFindsTheClosestColliderAndSkipsWhatItIsTold) {
    Ground();
    engine::GameObject* crate = Box("Crate", {0, 0.5f, 5});
    StaticBox("Zone", {0, 0.5f, 2}, {1, 1, 1}, true);
    engine::RaycastHit hit;
    // No step has run since the scene was built, so queries must see new colliders at once. The
    // crate's near face is at z = 5 - 0.5 = 4.5, and its normal points back at the ray.
    ASSERT_TRUE(physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), crate) << "triggers are skipped by default";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());

    // The trigger zone's near face is at z = 1.5, in front of the crate, so it becomes the closest
    // hit once triggers count.
    ASSERT_TRUE(physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100, engine::kAllLayers,
                                  engine::QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");

    // The reach of 3 passes through the zone, which is skipped again, but ends before the crate at
    // 4.5.
    EXPECT_FALSE(physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 3.0f)) << "out of reach";
    crate->SetLayer(5);
    // The mask has every bit set but 5, the crate's new layer, so nothing is left for the ray to
    // hit.
    EXPECT_FALSE(physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100, ~(1u << 5)));
    // Aimed straight down through the crate, whose body is passed as the one to ignore, so the ray
    // must go on to the ground below it.
    ASSERT_TRUE(physics().Raycast({0, 5, 5}, {0, -1, 0}, hit, 100, engine::kAllLayers,
                                  engine::QueryTriggerInteraction::Ignore, crate->GetComponent<Rigidbody>()));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    // Without an ignored body the same ray reports both the crate and the ground.
    EXPECT_EQ(physics().RaycastAll({0, 5, 5}, {0, -1, 0}).size(), 2u);
}

TEST_F(BodyTest, MeshGroundCarriesBodies) {
    engine::GameObject* ground = world.CreateObject("Terrain");
    auto* mesh = ground->AddComponent<engine::MeshCollider>();
    // Two triangles form a 20 by 20 square at y = 0. Their corners run so that the right-hand
    // normal points up, towards the ball; turning the order round would flip it.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    engine::GameObject* ball = world.CreateObject("Ball");
    // The point x = z = 1 lies over the diagonal shared by both triangles, so the ball must not
    // slip through the seam.
    ball->transform().SetPosition({1, 2, 1});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    Seconds(2.0);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);
}

}  // namespace

namespace {

TEST_F(BodyTest, InterpolatedBodiesAreDrawnBetweenSteps) {
    engine::GameObject* box = Box("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    // At 1 m/s from x = 0 the position in metres equals the elapsed time in seconds, which lets
    // the checks below compare x with the clock directly.
    body->SetVelocity({1, 0, 0});
    for (int i = 0; i < 90; ++i) {
        world.Step(testing_support::kFrame);
        const auto& t = world.time();
        // Drawn one step behind the simulation, smoothly: where the body was at (time - step).
        const float expected = static_cast<float>(t.time - t.fixedDeltaTime);
        // The start is skipped: until one step has passed, time - step is negative, while the box
        // has not been behind x = 0.
        if (t.time > 0.1) {
            ASSERT_NEAR(box->transform().position().x, expected, 2e-3f) << i;
        }
        // The body reports the simulated position, which follows fixedTime and not the smoothed
        // pose that is drawn.
        ASSERT_NEAR(body->position().x, static_cast<float>(t.fixedTime), 2e-3f);
    }
}

}  // namespace

// Rays meet boxes exactly: a wheel ray over a large ground slab must read the
// true distance (to the millimetre), whatever the slab's size or turn.
struct RayOnBoxCase {
    // Also becomes the test's name suffix, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    // The angles are in degrees, as the 45 and 30 degree rows show.
    glm::vec3 boxPosition, boxSize, boxEuler;
    glm::vec3 origin, direction;
    bool hits;
    // Distance and normal are read only when a hit is expected; rows that miss fill them with
    // zeros.
    float distance;
    glm::vec3 normal;
};

class RayOnBox : public PhysicsFixture, public ::testing::WithParamInterface<RayOnBoxCase> {};

TEST_P(RayOnBox, DistanceAndNormalAreExact) {
    const RayOnBoxCase& c = GetParam();
    engine::GameObject* box = StaticBox("box", c.boxPosition, c.boxSize);
    // The turn is applied after the box exists, and the frame that follows lets it reach the
    // physics side before the ray is cast.
    box->transform().SetEulerAngles(c.boxEuler);
    Frames(1);
    engine::RaycastHit hit;
    ASSERT_EQ(physics().Raycast(c.origin, c.direction, hit, 100.0f), c.hits);
    if (!c.hits) return;
    // In the 45 degree row the near edge is at z = 10 - 1.414, and a ray 0.3 to the side meets the
    // face 0.3 later, at 8.886. In the tilted row the half thickness measured vertically is 0.5 /
    // cos 30 = 0.577, so a ray from y = 5 travels 4.423.
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_LT(glm::length(hit.normal - c.normal), 1e-3f);
    EXPECT_EQ(hit.gameObject(), box);
}

// One row a case reads better than one field a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RayOnBox,
    ::testing::Values(
        RayOnBoxCase{"DownOntoALargeSlab", {0, -0.5f, 0}, {400, 1, 400}, {0, 0, 0}, {123.4f, 0.8f, -77.0f}, {0, -1, 0},
                     true, 0.8f, {0, 1, 0}},
        RayOnBoxCase{"OntoATurnedBoxSide", {0, 0, 10}, {2, 2, 2}, {0, 45, 0}, {0.3f, 0, 0}, {0, 0, 1}, true,
                     10.3f - std::sqrt(2.0f), {0.70710678f, 0, -0.70710678f}},
        RayOnBoxCase{"ParallelBesideTheBoxMisses", {0, 0, 10}, {2, 2, 2}, {0, 0, 0}, {0, 1.5f, 0}, {0, 0, 1}, false, 0,
                     {0, 0, 0}},
        // Inside the turned box's bounding box, beside the box itself: only the exact test can tell.
        RayOnBoxCase{"DownBesideATurnedBoxMisses", {0, 0, 10}, {2, 2, 2}, {0, 45, 0}, {1.1f, 5, 11.1f}, {0, -1, 0},
                     false, 0, {0, 0, 0}},
        RayOnBoxCase{"PointingAwayMisses", {0, 0, 10}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}, false, 0, {0, 0, 0}},
        RayOnBoxCase{"OntoATiltedSlab", {0, 0, 0}, {20, 1, 20}, {0, 0, 30}, {0, 5, 0}, {0, -1, 0}, true,
                     5.0f - 0.5f / std::cos(glm::radians(30.0f)), {-0.5f, 0.8660254f, 0}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on
