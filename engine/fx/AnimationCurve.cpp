/*
 * Turns a time into a value by blending between the two keys around it, and builds common two-key
 * curves. Evaluate puts the keys in time order, answers times outside their range with an end
 * value, then blends one segment. The factories only choose tangents; the shape comes out of that
 * same blend.
 */
#include "engine/fx/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentFields.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys.front().value;
    // Content may list keys out of order; a sorted copy keeps Evaluate const and correct.
    const std::vector<Keyframe>* k = &keys;
    std::vector<Keyframe> sorted;
    if (!std::is_sorted(keys.begin(), keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; })) {
        sorted = keys;
        // Stable, so keys that share a time keep their listed order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        k = &sorted;
    }
    const auto& ks = *k;
    if (!(time > ks.front().time)) return ks.front().value;  // also NaN
    if (time >= ks.back().time) return ks.back().value;
    // Finds the first key later than time, so a segment starts at its key's exact time; of several
    // keys at one time, the last listed starts it.
    auto hi = std::upper_bound(ks.begin(), ks.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped keys
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 1,
    // 10) at 0.25 has h01 = 0.15625 and gives 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal slopes at both ends reduce the blend to a straight line; equal times get slope 0
    // instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return {{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {{{t0, v0, 0, 0}, {t1, v1, 0, 0}}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return {{{t0, value, 0, 0}, {t1, value, 0, 0}}};
}

namespace {
const bool registered = RegisterStruct<Keyframe>("Keyframe")
                            .Field("time", &Keyframe::time)
                            .Field("value", &Keyframe::value)
                            .Field("inTangent", &Keyframe::inTangent)
                            .Field("outTangent", &Keyframe::outTangent)
                            .Done() &&
                        RegisterStruct<AnimationCurve>("AnimationCurve").Field("keys", &AnimationCurve::keys).Done();
}  // namespace

}  // namespace engine
