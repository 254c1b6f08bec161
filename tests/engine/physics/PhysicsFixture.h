/*
 * Gives each physics test its own World and short calls to fill and step it. Objects built with a
 * Rigidbody move, those with only a collider stay put, and Frames or Seconds then advances the
 * simulation. Returned pointers refer to objects created in the fixture's world.
 */
#pragma once
// Builders for small physics scenes on a headless world stepped at 60 fps.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

namespace physics_test {

struct PhysicsFixture : ::testing::Test {
    engine::World world;

    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::Of(world); }

    // A static slab whose top face is at y = 0.
    engine::GameObject* Ground(float halfExtent = 50.0f) {
        engine::GameObject* g = world.CreateObject("Ground");
        // The slab is 1 high, so its centre at -0.5 puts the top at 0. The default half extent of
        // 50 makes it 100 wide.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->size = {halfExtent * 2, 1, halfExtent * 2};
        return g;
    }

    engine::GameObject* Box(const char* name, const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f),
                            float mass = 1.0f) {
        engine::GameObject* g = world.CreateObject(name);
        g->transform().SetPosition(position);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = size;
        g->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return g;
    }

    engine::GameObject* StaticBox(const char* name, const glm::vec3& position, const glm::vec3& size,
                                  bool trigger = false) {
        // No Rigidbody is added, which is what keeps this box static.
        engine::GameObject* g = world.CreateObject(name);
        g->transform().SetPosition(position);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return g;
    }

    void Frames(int n) { testing_support::StepFrames(world, n); }
    void Seconds(double s) { testing_support::StepSeconds(world, s); }
};

}  // namespace physics_test
