#pragma once
// A curve through keys (time, value, tangents), evaluated with cubic Hermite
// segments; before the first and after the last key it holds the end value.
// Content form: { "keys": [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 2 }, ... ] }
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // kept in time order by Evaluate's callers; sorted on use

    float Evaluate(float time) const;
    bool empty() const { return keys.empty(); }

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
};

}  // namespace engine
