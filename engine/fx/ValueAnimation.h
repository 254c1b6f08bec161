#pragma once
// The small animation helpers: a linear 0 -> 1 value over a duration, and a
// pose (position and rotation) carried to a target over a duration.
//
// AnimateValue calls onUpdate(t) once per frame with t rising linearly to 1,
// then onComplete. A zero (or negative) duration calls onUpdate(1) and
// onComplete at once, before returning. With an owner, nothing is called
// once the owner is destroyed.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"

namespace engine {

TweenHandle AnimateValue(World& world, float duration, std::function<void(float t)> onUpdate,
                         std::function<void()> onComplete = {}, const Object* owner = nullptr,
                         bool ignoreTimeScale = false);

enum class PoseSpace { World, Local };

// Moves and turns the transform linearly (rotation by slerp) to the target.
TweenHandle AnimatePose(Transform& transform, glm::vec3 targetPosition, glm::quat targetRotation, float duration,
                        std::function<void()> onComplete = {}, PoseSpace space = PoseSpace::World);

}  // namespace engine
