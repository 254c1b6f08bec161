/*
 * Scalar, angle, vector and rotation helpers that keep no state between calls. The angle functions
 * build on Repeat, which wraps a value into a range, and the stepping functions land exactly on
 * the target once it is within reach. SmoothDamp leaves its velocity with the caller, who must
 * pass the same variable each step.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float Repeat(float t, float length) {
    if (length == 0) return 0;
    // Floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // catches rounding at the edges.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Takes the shorter way round: from 10 to 350 the wrapped difference 340 becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Steps along the unwrapped angle, so the result may leave 0..360: from 350 to 10 by 15 gives
    // 365.
    return MoveTowards(current, current + d, maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Capping at 1
    // keeps acos in its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards return
    // its target.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    // A zero-length vector has no direction, and dividing by its length would give NaN.
    if (denom < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float a = Angle(from, to);
    // The cross product's side of the axis gives the sign: X to Y about Z is +90.
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) for the decay: x = 0.2 gives 0.8189 against 0.8187.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed.
    change = std::clamp(change, -maxChange, maxChange);
    const float adjustedTarget = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = adjustedTarget + (change + temp) * e;
    // The step passed the target, so it stops there instead of swinging back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace engine
