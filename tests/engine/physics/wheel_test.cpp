// Ray-cast wheels and what they stand on.
#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Rigidbody;
using engine::WheelCollider;
using physics_test::PhysicsFixture;

struct WheelTest : PhysicsFixture {
    // A cart on four wheels whose hull rides above their reach: only the
    // wheels touch what lies below.
    engine::GameObject* Cart(const glm::vec3& position, float mass) {
        engine::GameObject* cart = world.CreateObject("Cart");
        cart->transform().SetPosition(position);
        cart->AddComponent<engine::BoxCollider>()->size = {1.6f, 0.4f, 3.0f};
        cart->AddComponent<Rigidbody>()->SetMass(mass);
        for (const glm::vec2 corner :
             {glm::vec2(-0.7f, -1.2f), glm::vec2(0.7f, -1.2f), glm::vec2(-0.7f, 1.2f), glm::vec2(0.7f, 1.2f)}) {
            engine::GameObject* wheel = world.CreateObject("Wheel", &cart->transform());
            wheel->transform().SetLocalPosition({corner.x, -0.2f, corner.y});
            auto* w = wheel->AddComponent<WheelCollider>();
            w->radius = 0.35f;
            w->suspensionDistance = 0.3f;
        }
        return cart;
    }
};

// The wheels' push acts on both bodies: a cart resting on a floating
// platform presses it down, and the two share the momentum gravity gives the
// cart (the platform feels no gravity of its own).
TEST_F(WheelTest, WheelsRestingOnADynamicPlatformPushItDown) {
    engine::GameObject* platform = Box("Platform", {0, 0, 0}, {6, 0.5f, 6}, 200.0f);
    auto* deck = platform->GetComponent<Rigidbody>();
    deck->SetUseGravity(false);
    constexpr float kCartMass = 500.0f;
    engine::GameObject* cart = Cart({0, 0.95f, 0}, kCartMass);
    auto* body = cart->GetComponent<Rigidbody>();
    const double start = world.time().fixedTime;
    Seconds(1.0);

    for (const auto* wheel : cart->GetComponentsInChildren<WheelCollider>()) {
        engine::WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, platform->GetComponent<engine::BoxCollider>());
    }
    const float elapsed = static_cast<float>(world.time().fixedTime - start);
    const float momentum = kCartMass * body->velocity().y + 200.0f * deck->velocity().y;
    EXPECT_NEAR(momentum, -kCartMass * 9.81f * elapsed, 0.02f * kCartMass * 9.81f * elapsed);
    EXPECT_LT(deck->velocity().y, -1.0f) << "the platform is pushed down";
    EXPECT_LT(platform->transform().position().y, -0.3f);
}

}  // namespace
