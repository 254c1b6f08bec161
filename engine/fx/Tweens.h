#pragma once
// Ready-made tweens. Transform tweens are bound to the transform's object;
// value tweens to the owner given (or to nothing: then the callbacks must not
// capture anything that can die first).
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"

namespace engine {

// A tween of any value type with a getter, a setter and an interpolation.
template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Lerp = std::function<T(const T& a, const T& b, float p)>;

    ValueTween(Getter get, Setter set, T end, Lerp lerp)
        : get_(std::move(get)), set_(std::move(set)), end_(end), lerp_(std::move(lerp)) {}

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void Startup() override {
        start_ = get_();
        if (relative) end_ = start_ + end_;
    }
    void Apply(float p, int loopIndex) override {
        T from = start_, to = end_;
        if (loopIndex > 0) {
            const T span = end_ - start_;
            for (int i = 0; i < loopIndex; ++i) from = from + span, to = to + span;
        }
        set_(lerp_(from, to, p));
    }

private:
    Getter get_;
    Setter set_;
    T start_{};
    T end_;
    Lerp lerp_;
};

// Offsets a value by a punch: out to `punch`, back and past the start by
// `elasticity` of the swing, `vibrato` swings per second, fading to exactly
// the start value at the end.
class PunchTween : public Tween {
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(const glm::vec3&)>;
    PunchTween(Getter get, Setter set, glm::vec3 punch, int vibrato, float elasticity);

    // The offset factor at linear progress t (0 at both ends).
    static float Shape(float t, int halfSwings, float elasticity);
    int halfSwings() const;

protected:
    void Startup() override { start_ = get_(); }
    void Apply(float p, int loopIndex) override;

private:
    Getter get_;
    Setter set_;
    glm::vec3 punch_;
    glm::vec3 start_{0};
    int vibrato_;
    float elasticity_;
};

namespace Tweens {

TweenHandle Add(World& world, std::shared_ptr<Tween> tween);

TweenHandle Move(Transform& t, glm::vec3 worldTarget, float duration);
TweenHandle LocalMove(Transform& t, glm::vec3 localTarget, float duration);
TweenHandle Scale(Transform& t, glm::vec3 target, float duration);
TweenHandle Scale(Transform& t, float uniformTarget, float duration);
// Turns by the shortest way to a world or local rotation.
TweenHandle Rotate(Transform& t, glm::quat target, float duration);
TweenHandle LocalRotate(Transform& t, glm::quat target, float duration);
// Spins by Euler degrees relative to the start (more than 360 allowed).
TweenHandle LocalRotateBy(Transform& t, glm::vec3 eulerDegrees, float duration);

TweenHandle PunchPosition(Transform& t, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(Transform& t, glm::vec3 eulerPunch, float duration, int vibrato = 10, float elasticity = 1);

// Drives a float from `from` to `to`, handing each value to onValue. With an
// owner, the tween dies with it.
TweenHandle Value(World& world, float from, float to, float duration, std::function<void(float)> onValue,
                  const Object* owner = nullptr);

// A tween of any getter/setter pair, bound to owner (may be null).
template <class T>
TweenHandle To(World& world, const Object* owner, std::function<T()> get, std::function<void(const T&)> set, T end,
               float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end,
                                                 [](const T& a, const T& b, float p) { return a + (b - a) * p; });
    tween->duration = duration;
    tween->SetTarget(owner);
    return Add(world, std::move(tween));
}

}  // namespace Tweens
}  // namespace engine
