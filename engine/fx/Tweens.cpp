/*
 * Builds tweens that move, scale, turn or punch a Transform, or drive a plain float, and hands
 * them to the world's tween system. A factory makes the tween, sets its duration and target, then
 * moves it into Add, which passes ownership on. Start values are read in Startup, not in the
 * factory, so a tween begins from the pose it finds when it starts. After that Apply turns
 * progress into a value and writes it through a setter or straight to the Transform.
 */
#include "engine/fx/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

PunchTween::PunchTween(Getter get, Setter set, glm::vec3 punch, int vibrato, float elasticity)
    : get_(std::move(get)),
      set_(std::move(set)),
      punch_(punch),
      vibrato_(vibrato),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    // Shape sets its own rhythm from linear progress; another ease would space the swings
    // unevenly.
    ease = Ease::Linear;
}

// Counts half swings over the whole tween, at least 2 so that a short punch still goes out and
// back past the start. With vibrato 10, a duration of 0.5 gives 5, and 0.1 gives 1, raised to 2.
// It reads duration at each call because the factories set that after construction.
int PunchTween::halfSwings() const {
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato_) * duration)));
}

// A sine wave under a linear fade, with the negative halves scaled by elasticity. With 5 half
// swings and elasticity 0.5, t = 0.1 gives 0.9 * 1 = 0.9, and t = 0.3 gives 0.7 * -1 * 0.5 =
// -0.35.
float PunchTween::Shape(float t, int halfSwings, float elasticity) {
    // Returns exactly 0 at and beyond the ends, so rounding in the sine cannot leave the value off
    // its start.
    if (t <= 0 || t >= 1) return 0;
    constexpr float kPi = 3.14159265358979f;
    const float wave = std::sin(static_cast<float>(halfSwings) * kPi * t);
    return (1 - t) * (wave < 0 ? wave * elasticity : wave);
}

void PunchTween::Apply(float p, int) {
    set_(start_ + punch_ * Shape(std::clamp(p, 0.0f, 1.0f), halfSwings(), elasticity_));
}

namespace Tweens {
namespace {

template <class T>
T Mix(const T& a, const T& b, float p) {
    // Not clamped: p outside 0..1 carries on past a or b. Mix(2, 10, 0.25) is 4.
    return a + (b - a) * p;
}

TweenHandle TransformTween(Transform& t, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                           glm::vec3 end, float duration) {
    auto tween = std::make_shared<ValueTween<glm::vec3>>(std::move(get), std::move(set), end, Mix<glm::vec3>);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

class QuatTween : public Tween {
public:
    // Keeps a raw Transform pointer, so the factory must also call SetTarget with the transform's
    // object.
    QuatTween(Transform& t, glm::quat end, bool local) : t_(&t), end_(end), local_(local) {}

protected:
    void Startup() override {
        start_ = local_ ? t_->localRotation() : t_->rotation();
        // For a relative tween the end given is a turn, applied here on top of the start rotation.
        if (relative) end_ = start_ * end_;
    }
    void Apply(float p, int) override {
        const glm::quat q = glm::slerp(start_, end_, p);
        local_ ? t_->SetLocalRotation(q) : t_->SetRotation(q);
    }

private:
    Transform* t_;
    glm::quat start_{1, 0, 0, 0}, end_;
    bool local_;
};

// Scales Euler angles instead of using slerp, which would take the short way and lose whole turns.
class SpinTween : public Tween {
public:
    SpinTween(Transform& t, glm::vec3 euler) : t_(&t), euler_(euler) {}

protected:
    void Startup() override { start_ = t_->localRotation(); }
    void Apply(float p, int loopIndex) override {
        // Adding loopIndex makes each loop go on from where the last ended: for 90 degrees, loop 1
        // at p = 0.5 stands at 135.
        t_->SetLocalRotation(start_ * QuatFromEuler(euler_ * (p + static_cast<float>(loopIndex))));
    }

private:
    Transform* t_;
    glm::vec3 euler_;
    glm::quat start_{1, 0, 0, 0};
};

TweenHandle Punch(Transform& t, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                  glm::vec3 punch, float duration, int vibrato, float elasticity) {
    auto tween = std::make_shared<PunchTween>(std::move(get), std::move(set), punch, vibrato, elasticity);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

}  // namespace

TweenHandle Add(World& world, std::shared_ptr<Tween> tween) { return TweenSystem::Of(world).Add(std::move(tween)); }

TweenHandle Move(Transform& t, glm::vec3 target, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->position(); }, [p](const glm::vec3& v) { p->SetPosition(v); }, target, duration);
}

TweenHandle LocalMove(Transform& t, glm::vec3 target, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->localPosition(); }, [p](const glm::vec3& v) { p->SetLocalPosition(v); }, target, duration);
}

TweenHandle Scale(Transform& t, glm::vec3 target, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->localScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, target, duration);
}

TweenHandle Scale(Transform& t, float target, float duration) { return Scale(t, glm::vec3(target), duration); }

TweenHandle Rotate(Transform& t, glm::quat target, float duration) {
    auto tween = std::make_shared<QuatTween>(t, target, false);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

TweenHandle LocalRotate(Transform& t, glm::quat target, float duration) {
    auto tween = std::make_shared<QuatTween>(t, target, true);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

TweenHandle LocalRotateBy(Transform& t, glm::vec3 euler, float duration) {
    auto tween = std::make_shared<SpinTween>(t, euler);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

TweenHandle PunchPosition(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return Punch(
        t, [p] { return p->localPosition(); }, [p](const glm::vec3& v) { p->SetLocalPosition(v); }, punch, duration,
        vibrato, elasticity);
}

TweenHandle PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return Punch(
        t, [p] { return p->localScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, punch, duration, vibrato,
        elasticity);
}

TweenHandle PunchRotation(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    // Shared by both lambdas: the getter stores the rotation here at start and the setter turns
    // from it.
    auto base = std::make_shared<glm::quat>(t.localRotation());
    // The punch works on an offset from the start rotation, read when the tween starts.
    auto tween = std::make_shared<PunchTween>(
        [p, base] {
            *base = p->localRotation();
            // The punched value is the offset, so it starts at zero; when Shape returns 0 at the
            // end, the setter restores the stored rotation.
            return glm::vec3(0);
        },
        [p, base](const glm::vec3& offset) { p->SetLocalRotation(*base * QuatFromEuler(offset)); }, punch, vibrato,
        elasticity);
    tween->duration = duration;
    tween->SetTarget(&t.gameObject());
    return Add(t.gameObject().world(), std::move(tween));
}

TweenHandle Value(World& world, float from, float to, float duration, std::function<void(float)> onValue,
                  const Object* owner) {
    auto set = [fn = std::move(onValue)](const float& v) {
        // An empty callback is allowed; the tween then runs without reporting values.
        if (fn) fn(v);
    };
    // The getter returns the fixed from, as there is no object to read a start from.
    auto tween = std::make_shared<ValueTween<float>>([from] { return from; }, set, to, Mix<float>);
    tween->duration = duration;
    tween->SetTarget(owner);
    return Add(world, std::move(tween));
}

}  // namespace Tweens
}  // namespace engine
