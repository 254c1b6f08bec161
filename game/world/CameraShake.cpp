/*
 * Turns a hard collision with the player into particles and a short camera shake. OnCollisionEnter
 * filters the hits and calls ShakeIt, which saves the camera position and starts the Shake
 * routine; that adds the jolts and ends in StopShaking, which writes the saved position back.
 * shakeStart_ links the two: ShakeIt moves it on a new hit and the running routine reads it every
 * frame.
 */
#include "game/world/CameraShake.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CameraFollow.h"
#include "game/world/FXManager.h"

namespace game {

engine::Ref<CameraShake> CameraShake::instance;

namespace {
const bool registered = engine::RegisterComponent<CameraShake>("CameraShake")
                            .Field("shakeMagnitude", &CameraShake::shakeMagnitude)
                            .Field("shaketime", &CameraShake::shaketime)
                            .Field("mainCamera", &CameraShake::mainCamera)
                            .Field("playParticles", &CameraShake::playParticles)
                            .Field("doNotShakeCamera", &CameraShake::doNotShakeCamera)
                            .Done();

// The tag counts on the colliding object or on the object holding its rigidbody, so a hit by an
// untagged part of a tagged vehicle is accepted.
bool IsPlayer(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag("Player")) return true;
    return c.rigidbody && c.rigidbody->gameObject().CompareTag("Player");
}
}  // namespace

void CameraShake::Awake() { instance = this; }

void CameraShake::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// A shake cut short (the object switched off or going) still puts the camera back.
void CameraShake::OnDisable() {
    // Without a shake under way cameraInitialPosition is zero or left from an earlier one, and
    // restoring it would throw the camera there.
    if (!shaking_) return;
    StopCoroutine(routine_);
    StopShaking();
}

void CameraShake::Start() {
    if (mainCamera) return;
    if (CameraFollow::instance) mainCamera = CameraFollow::instance->GetComponent<engine::Camera>();
    if (!mainCamera) mainCamera = engine::Camera::MainOf(world());
}

void CameraShake::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsPlayer(collision) || glm::length(collision.relativeVelocity) <= kMinimumHitSpeed) return;
    if (playParticles && !collision.contacts.empty()) PlayHitParticles(collision.contacts.front().point);
    if (!doNotShakeCamera) ShakeIt();
}

void CameraShake::PlayHitParticles(glm::vec3 point) {
    if (FXManager::instance) FXManager::instance->PlayPlayerHitParticles(point);
}

void CameraShake::ShakeIt() {
    if (!mainCamera || !gameObject().activeInHierarchy()) return;
    shakeStart_ = world().time().time;
    // A hit during a shake lengthens it; the camera still returns to where
    // the first shake found it, not to a shaken position.
    if (shaking_) return;
    cameraInitialPosition = mainCamera->transform().position();
    routine_ = StartCoroutine(Shake());
}

void CameraShake::ShakeStep() {
    if (!mainCamera) return;
    engine::Random& random = engine::Random::Global();
    // Jolts add to the current position, so they wander in x and y and do not cancel out by
    // themselves.
    const glm::vec3 jolt(random.Range(-shakeMagnitude, shakeMagnitude), random.Range(-shakeMagnitude, shakeMagnitude),
                         0);
    engine::Transform& cam = mainCamera->transform();
    cam.SetPosition(cam.position() + jolt);
}

engine::Routine CameraShake::Shake() {
    shaking_ = true;
    double lastStep = world().time().time;
    ShakeStep();
    for (;;) {
        co_await engine::NextFrame();
        const double now = world().time().time;
        // Worked out anew each frame: a shake begun at 10.00 ends at 10.10, but a hit at 10.06
        // moves that to 10.16.
        const double end = shakeStart_ + shaketime;
        // Steps that fell due since the last frame, every kStepInterval, up to the end.
        const double upTo = std::min(now, end);
        // lastStep advances by whole intervals, not to now, so the remainder carries over: a first
        // frame of 0.016 s gives three jolts and leaves 0.001 s for the next. The 1e-9 keeps
        // rounding from losing a step that falls right on the limit.
        while (lastStep + kStepInterval <= upTo + 1e-9) {
            lastStep += kStepInterval;
            ShakeStep();
        }
        if (now >= end) break;
    }
    StopShaking();
}

void CameraShake::StopShaking() {
    shaking_ = false;
    if (mainCamera) mainCamera->transform().SetPosition(cameraInitialPosition);
}

}  // namespace game
