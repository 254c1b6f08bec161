/*
 * Pushes an object about for as long as it has a physics body, and takes that body away after a
 * fixed time. EnableIt, also registered as a UI action, supplies the body; from then on Update
 * finds it each frame, pushes it and starts one removal routine. Once the body is gone Update
 * returns early, so the object stays still until something gives it a body again.
 */
#include "game/vehicle/CollisionEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/ComponentAction.h"
#include "game/vehicle/VehicleParkingThresholdManager.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<CollisionEffect>("CollisionEffect")
                            .Field("forceEffect", &CollisionEffect::forceEffect)
                            .Field("dragHere", &CollisionEffect::dragHere)
                            .Done();
const bool actions = engine::ui::RegisterAction<CollisionEffect>("EnableIt", &CollisionEffect::EnableIt);
}  // namespace

// The shared settings, when there are any, replace the force and drag set on this component;
// without them its own values stay.
void CollisionEffect::Start() {
    if (VehicleParkingThresholdManager* settings = VehicleParkingThresholdManager::Find()) {
        forceEffect = settings->boxEffectPower;
        dragHere = settings->boxDrag;
    }
}

// Existing parts are kept, so a repeated call adds nothing while both are present.
void CollisionEffect::EnableIt() {
    if (!GetComponent<engine::Collider>()) gameObject().AddComponent<engine::BoxCollider>();
    if (!GetComponent<engine::Rigidbody>()) gameObject().AddComponent<engine::Rigidbody>();
}

void CollisionEffect::Update() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    // Set again every frame, so a body that was made kinematic elsewhere still reacts to the
    // pushes.
    body->SetKinematic(false);
    body->SetDrag(dragHere);
    hasApplied = true;
    AddRandomForce();
    // The first removal due wins; later frames would only ask for the same one.
    if (!removalScheduled_) {
        removalScheduled_ = true;
        StartCoroutine(RemoveBodyLater());
    }
}

engine::Routine CollisionEffect::RemoveBodyLater() {
    // The wait is kBodyLifetime, 3 seconds from the first frame with a body. The body is looked up
    // afresh afterwards, since it may have been removed meanwhile.
    co_await engine::Wait(kBodyLifetime);
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) world().Destroy(body);
    // Cleared even when no body was left to remove, so that a body added later gets its own
    // removal.
    removalScheduled_ = false;
}

void CollisionEffect::AddRandomForce(engine::GameObject*) {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    const engine::Transform& t = transform();
    body->AddRelativeForce(t.up() * forceEffect);
    // The upward push above is applied on every call; this draw adds at most one sideways or
    // lengthwise push. A draw of 4 reaches the default case and leaves the upward push alone.
    switch (engine::Random::Global().Range(0, 5)) {
        case 0:
            body->AddRelativeForce(t.forward() * forceEffect);
            break;
        case 1:
            body->AddRelativeForce(t.right() * forceEffect);
            break;
        case 2:
            body->AddRelativeForce(-t.right() * forceEffect);
            break;
        case 3:
            body->AddRelativeForce(-t.forward() * forceEffect);
            break;
        default:
            break;
    }
}

}  // namespace game
