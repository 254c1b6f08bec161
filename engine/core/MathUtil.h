#pragma once
// Small math helpers used by game code: moving and turning towards targets,
// smoothing, angles in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);
float DeltaAngle(float currentDegrees, float targetDegrees);  // in (-180, 180]
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float currentDegrees, float targetDegrees, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// Turns from `from` towards `to` by at most maxDegrees.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);      // degrees
float Angle(const glm::vec3& from, const glm::vec3& to);  // degrees, 0..180
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Critically damped spring towards target (velocity carried between calls).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = 1e30f);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt);

}  // namespace engine
