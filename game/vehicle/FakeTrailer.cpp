/*
 * Switches a trailer between two states on gear notices: hitched and simulated, or detached,
 * kinematic and turned by Update. Notices arrive through UIGearSelector::OnGearShifted, and
 * HandleEvent lets through only those that change the state held in active. Enable and Disable
 * mirror each other, above all in the mass they add to and take from Car, so they must alternate.
 */
#include "game/vehicle/FakeTrailer.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/UIGearSelector.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<FakeTrailer>("FakeTrailer")
                            .Field("Car", &FakeTrailer::Car)
                            .Field("rigidbody", &FakeTrailer::rigidbody)
                            .Field("configJoint", &FakeTrailer::configJoint)
                            .Done();
}

void FakeTrailer::Awake() {
    engine::Log::Info("Handling Event");
    // The handler holds a Ref and tests it before use, rather than relying on a raw pointer to
    // this.
    const engine::Ref<FakeTrailer> self(this);
    gearShifted_ = UIGearSelector::OnGearShifted.Subscribe([self](const std::string& arg) {
        if (self) self->HandleEvent(arg);
    });
}

// A later scene's gear shifts never reach a trailer that has gone.
void FakeTrailer::OnDestroy() { gearShifted_.Unsubscribe(); }

void FakeTrailer::HandleEvent(const std::string& arg) {
    engine::Log::Info("Event Called");
    if (arg != "R" && arg != "F") {
        engine::Log::Warning("FakeTrailer: unknown gear notice \"{}\" ignored", arg);
        return;
    }
    const bool detach = arg == "R";
    // Compares the state asked for with the present one. At the start active is false, so a first
    // "F" gives false == false and is ignored, while a first "R" goes on to Enable.
    if (detach == active) {
        engine::Log::Info("FakeTrailer: already {}; a repeated \"{}\" is ignored", active ? "detached" : "hitched",
                          arg);
        return;
    }
    if (detach)
        Enable();
    else
        Disable();
}

// Fills only empty references, so those set in the scene win.
void FakeTrailer::LookUp() {
    if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
    if (!configJoint) configJoint = GetComponent<engine::Joint>();
}

void FakeTrailer::Enable() {
    engine::Log::Info("Enabled");
    LookUp();
    engine::Rigidbody* body = rigidbody.get();
    if (engine::Joint* joint = configJoint.get()) joint->Disconnect();
    if (body) {
        // Stopped first: a kinematic body takes no velocity.
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
        body->SetKinematic(true);
        // With a tractor of 8000 and a trailer of 3000 the tractor becomes 11000, and Disable
        // brings it back to 8000. That works only if the trailer's own mass stays the same while
        // detached.
        if (Car) Car->SetMass(Car->mass + body->mass);
    }
    // Set even when no body or joint was found, so the state still follows the gear.
    active = true;
}

void FakeTrailer::Disable() {
    engine::Log::Info("Disabled");
    LookUp();
    engine::Rigidbody* body = rigidbody.get();
    if (engine::Joint* joint = configJoint.get()) joint->Connect(Car.get());
    if (body) {
        body->SetKinematic(false);
        if (Car) Car->SetMass(Car->mass - body->mass);
    }
    active = false;
}

void FakeTrailer::Update() {
    if (!active) return;
    engine::Log::Info("Manual Rotation Override");
    const engine::Rigidbody* car = Car.get();
    if (!car) return;
    const float dt = world().time().deltaTime;
    // The goal is a yaw in the parent's space. A tractor turning at 0.5 rad/s gives 0.5 * 45 =
    // 22.5 degrees.
    const glm::quat goal = glm::angleAxis(glm::radians(GoalYaw(car->angularVelocity().y)), glm::vec3(0, 1, 0));
    // The turn is limited by the tractor's speed, so a standing tractor does not swing the
    // trailer. At 5 units/s and a dt of 0.02 the limit is 5 * 8 * 0.02 = 0.8 degrees for this
    // frame.
    const float maxDegrees = glm::length(car->velocity()) * kTurnPerSpeed * dt;
    engine::Transform& t = transform();
    t.SetLocalRotation(engine::RotateTowards(t.localRotation(), goal, maxDegrees));
}

}  // namespace game
