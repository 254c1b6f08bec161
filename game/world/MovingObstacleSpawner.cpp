/*
 * Creates vehicles on a timer and moves them along a path in the physics step. FixedUpdate starts
 * SpawnLoop once, advances every entry of currentObjects and removes those that reach the end,
 * while SpawnLoop adds entries and runs the light cycle. A crash clears isActive, which ends the
 * spawning, and BackUpThenFreeze then takes over speed until it sets stopAll. CheckPath guards
 * Start, FixedUpdate and DrawRoadLines, so the path is only followed once it was found usable.
 */
#include "game/world/MovingObstacleSpawner.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Outline.h"
#include "engine/fx/ValueAnimation.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/WorldLabel.h"
#include "framework/utility/CInvoker.h"
#include "game/vehicle/CollisionEvent.h"

namespace game {
namespace {
using Spawner = MovingObstacleSpawner;
const bool registered = engine::RegisterComponent<Spawner>("MovingObstacleSpawner")
                            .Field("obstacleTemplate", &Spawner::obstacleTemplate)
                            .Field("path", &Spawner::path)
                            .Field("LineRenderer", &Spawner::LineRenderer)
                            .Field("LineRendererleft", &Spawner::LineRendererleft)
                            .Field("LineRendererRight", &Spawner::LineRendererRight)
                            .Field("outline", &Spawner::outline)
                            .Field("reverseOnCrash", &Spawner::reverseOnCrash)
                            .Field("spawnInterval", &Spawner::spawnInterval)
                            .Field("RedLightTime", &Spawner::RedLightTime)
                            .Field("speed", &Spawner::speed)
                            .Field("roadLineOffset", &Spawner::roadLineOffset)
                            .Field("lineResolution", &Spawner::lineResolution)
                            .Field("NextVehicleIndicator", &Spawner::NextVehicleIndicator)
                            .Field("green", &Spawner::green)
                            .Field("amber", &Spawner::amber)
                            .Field("red", &Spawner::red)
                            .Field("isActive", &Spawner::isActive)
                            .Done();
// Spawn binds each vehicle's contact to "OnCrash" by this name, so the two strings must stay
// equal.
const bool actions = engine::ui::RegisterAction<Spawner>("OnCrash", &Spawner::OnCrash) &&
                     engine::ui::RegisterAction<Spawner>("TimeNextVehicleUI", &Spawner::TimeNextVehicleUI);

constexpr glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 0.92f, 0.016f, 1};
const glm::vec3 kUp{0, 1, 0};

glm::vec3 Turned(const glm::vec3& v, float degrees) { return glm::angleAxis(glm::radians(degrees), kUp) * v; }
}  // namespace

// The verdict is reached once and kept, so the error is logged a single time although FixedUpdate
// asks on every step. A path assigned or repaired after the first call is not looked at again.
bool MovingObstacleSpawner::CheckPath() {
    if (pathChecked_) return pathUsable_;
    pathChecked_ = true;
    pathUsable_ = path && path->usable();
    if (!pathUsable_) {
        isActive = false;
        engine::Log::Error("MovingObstacleSpawner '{}': its path needs at least two points apart; no traffic here",
                           gameObject().name());
    }
    return pathUsable_;
}

void MovingObstacleSpawner::Start() {
    if (CheckPath()) DrawRoadLines();
}

void MovingObstacleSpawner::DrawRoadLines() {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!CheckPath() || !(lineResolution > 0)) return;
    const float length = path->totalLength();
    // All three lines are given in the centre line's frame.
    const engine::Transform* frame = LineRenderer ? &LineRenderer->transform() : nullptr;
    auto local = [frame](const glm::vec3& p) {
        const glm::vec3 raised = p + glm::vec3(0, 0.01f, 0);
        return frame ? frame->InverseTransformPoint(raised) : raised;
    };
    std::vector<glm::vec3> centre, left, right;
    // Points lie at k * length / lineResolution, so the path's end itself is not sampled: 20
    // points on a length of 100 run from 0 to 95 in steps of 5.
    for (int k = 0; static_cast<float>(k) < lineResolution; ++k) {
        const auto [p, d] = path->GetPositionAndDirection(static_cast<float>(k) * length / lineResolution);
        // Turning the offset a quarter about the up axis gives the edges: with direction (0, 0, 1)
        // and offset 3.5, left lies at x -3.5 and right at x +3.5 from the centre.
        const glm::vec3 offset = d * roadLineOffset;
        centre.push_back(local(p));
        left.push_back(local(p + Turned(offset, -90)));
        right.push_back(local(p + Turned(offset, 90)));
    }
    if (LineRenderer) LineRenderer->SetPositions(std::move(centre));
    if (LineRendererleft) LineRendererleft->SetPositions(std::move(left));
    if (LineRendererRight) LineRendererRight->SetPositions(std::move(right));
}

void MovingObstacleSpawner::FixedUpdate() {
    if (!CheckPath()) return;
    // A loop started while spawning is off would end at once: spared.
    if (!spawnLoopStarted && isActive) StartCoroutine(SpawnLoop());
    // Returning before the loop leaves the vehicles where they stand.
    if (stopAll) return;
    const float length = path->totalLength();
    const float step = static_cast<float>(world().time().fixedDeltaTime);
    for (MovingObstacle& obstacle : currentObjects) {
        // At speed 3 and a step of 0.02 s this adds 0.06. After a crash speed can be negative: the
        // distance then shrinks while the facing still follows the path, so vehicles back up
        // without turning round.
        obstacle.currentDistance += speed * step;
        const auto [p, d] = path->GetPositionAndDirection(obstacle.currentDistance);
        const glm::quat facing = engine::LookRotation(d);
        // Vehicles with a body are moved through physics; the transform is set directly only when
        // there is none.
        if (engine::Rigidbody* body = obstacle.rb.get()) {
            body->MovePosition(p);
            body->MoveRotation(facing);
        } else if (obstacle.transform) {
            obstacle.transform->transform().SetPositionAndRotation(p, facing);
        }
        // Finished vehicles are copied aside because erasing from currentObjects inside this loop
        // would invalidate its iterators.
        if (obstacle.currentDistance >= length) currentObjectsCompleteQueue.push_back(obstacle);
    }
    for (const MovingObstacle& done : currentObjectsCompleteQueue) {
        if (done.transform) world().Destroy(done.transform.get());
        std::erase_if(currentObjects, [&](const MovingObstacle& o) { return o.transform == done.transform; });
    }
    currentObjectsCompleteQueue.clear();
}

engine::Routine MovingObstacleSpawner::SpawnLoop() {
    if (!isActive) co_return;
    // Set before the first wait, so the next physics step cannot start a second loop. Nothing here
    // clears it, so a loop that has ended is not started again.
    spawnLoopStarted = true;
    co_await engine::EndOfFrame();
    while (isActive) {
        Spawn();
        // One cycle with spawnInterval 5 and RedLightTime 2: red at 0 s, green and a 3 s countdown
        // from 2 s, amber after 70% of that countdown at about 4.1 s, and the next vehicle at 5 s.
        ShowLights(false, false, true, kRed);
        Talvex::CInvoker::InvokeDelayed(
            this, [this] { TimeNextVehicleUI(); }, RedLightTime, "");
        co_await engine::Wait(spawnInterval);
    }
}

void MovingObstacleSpawner::Spawn() {
    const auto [start, direction] = path->GetPositionAndDirection(0);
    engine::GameObject* vehicle = engine::Content::Instantiate(world(), obstacleTemplate.name, start,
                                                               engine::LookRotation(direction), &transform());
    // A failed creation skips only this vehicle; SpawnLoop goes on and tries again after the next
    // interval.
    if (!vehicle) {
        engine::Log::Error("MovingObstacleSpawner '{}': could not create '{}'", gameObject().name(),
                           obstacleTemplate.name);
        return;
    }
    // Distance 0 matches the start position the vehicle was just created at.
    MovingObstacle obstacle{0, vehicle, vehicle->GetComponent<engine::Rigidbody>()};
    if (engine::Rigidbody* body = obstacle.rb.get())
        body->SetInterpolation(engine::RigidbodyInterpolation::None);
    else
        engine::Log::Warning("MovingObstacleSpawner '{}': '{}' has no physics body", gameObject().name(),
                             obstacleTemplate.name);
    if (auto* contact = vehicle->GetComponent<CollisionEvent>())
        contact->onCollision = {&gameObject(), "MovingObstacleSpawner", "OnCrash", {}};
    else
        engine::Log::Warning("MovingObstacleSpawner '{}': '{}' has no CollisionEvent, so a crash goes unnoticed",
                             gameObject().name(), obstacleTemplate.name);
    currentObjects.push_back(std::move(obstacle));
}

// Sets all three lamps at once, so no lamp stays lit from the previous phase. Each lamp and the
// outline may be unset.
void MovingObstacleSpawner::ShowLights(bool greenOn, bool amberOn, bool redOn, const glm::vec4& colour) {
    if (green) green->SetActive(greenOn);
    if (amber) amber->SetActive(amberOn);
    if (red) red->SetActive(redOn);
    if (outline) outline->outlineColor = colour;
}

void MovingObstacleSpawner::TimeNextVehicleUI() {
    ShowLights(true, false, false, kGreen);
    const float wait = spawnInterval - RedLightTime;
    engine::AnimateValue(
        world(), wait,
        [this, wait](float t) {
            // t is the elapsed share of the countdown, while the text shows the rounded seconds
            // left: with a wait of 3, t = 0.5 leaves 1.5 and shows 2.
            if (t > kAmberAt) ShowLights(false, true, false, kYellow);
            if (NextVehicleIndicator) NextVehicleIndicator->SetText(std::to_string(std::lround((1 - t) * wait)));
        },
        {}, this);
}

void MovingObstacleSpawner::OnCrash() {
    // Several vehicles may report contacts, but only the first starts the back-up; a second
    // coroutine would lengthen the time before the freeze.
    if (crashed) return;
    isActive = false;
    crashed = true;
    StartCoroutine(BackUpThenFreeze());
}

engine::Routine MovingObstacleSpawner::BackUpThenFreeze() {
    const double end = world().time().time + kCrashSeconds;
    while (world().time().time < end) {
        // Written again every frame, so a change to speed from elsewhere does not last during
        // these seconds. FixedUpdate does the actual moving, about 3 units back in 3 s at -1.
        speed = reverseOnCrash ? -1.0f : 0.0f;
        co_await engine::NextFrame();
    }
    stopAll = true;
    speed = 0;
}

}  // namespace game
