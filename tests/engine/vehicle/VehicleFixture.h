#pragma once
// A truck from content/vehicles on flat ground, driven through its inputs on
// a headless world stepped at 60 fps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/support/WorldFixture.h"

namespace vehicle_test {

struct VehicleFixture : ::testing::Test {
    engine::World world;

    void SetUp() override {
        engine::vehicle::PlayerInput::Reset();
        engine::vehicle::PlayerVehicle::Deregister();
        engine::Content::ClearIssues();
    }

    engine::GameObject* Ground(const glm::quat& tilt = glm::quat(1, 0, 0, 0)) {
        engine::GameObject* g = world.CreateObject("Ground");
        g->transform().SetRotation(tilt);
        g->transform().SetPosition(tilt * glm::vec3(0, -0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
        return g;
    }

    // Builds a vehicle template; the test drives it through its input fields.
    engine::GameObject* Spawn(const char* name, const glm::vec3& at = glm::vec3(0.0f), float yawDegrees = 0) {
        engine::GameObject* g =
            engine::Content::Instantiate(world, name, at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        EXPECT_NE(g, nullptr);
        EXPECT_TRUE(engine::Content::Issues().empty()) << engine::Content::Issues().front().message;
        return g;
    }

    engine::vehicle::VehicleController* Truck(const glm::vec3& at = glm::vec3(0.0f), float yaw = 0) {
        engine::GameObject* g = Spawn("vehicles/truck", at, yaw);
        auto* v = engine::vehicle::PlayerVehicle::FindController(*g);
        v->externalController = true;
        return v;
    }

    void Seconds(double s) { testing_support::StepSeconds(world, s); }

    // Steps until pred holds or the time runs out; returns whether it held.
    template <class P>
    bool SecondsUntil(double limit, P&& pred) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            world.Step(testing_support::kFrame);
            if (pred()) return true;
        }
        return false;
    }

    static float Yaw(const engine::Transform& t) {
        const glm::vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

}  // namespace vehicle_test
