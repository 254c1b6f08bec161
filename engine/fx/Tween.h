#pragma once
// Tweens: a value driven from its start to an end over a duration, with an
// easing function or a curve, a delay, loops and callbacks. The world's
// TweenSystem advances every tween once per frame in PostUpdate (after
// Update), with scaled time, or unscaled time when asked.
//
//   Tweens::Move(transform, {0, 2, 0}, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
//
// The start value is read when the tween starts (its first update after the
// delay). A tween bound to a target (the object it moves, or an owner given
// with SetTarget) dies silently with it, so no callback ever reaches a
// destroyed object. Callbacks may create and kill tweens.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/fx/Easing.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

constexpr auto EnumEntries(LoopType) {
    return std::array{std::pair{"Restart", LoopType::Restart}, std::pair{"Yoyo", LoopType::Yoyo},
                      std::pair{"Incremental", LoopType::Incremental}};
}

class Tween {
public:
    virtual ~Tween() = default;

    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    std::optional<AnimationCurve> curve;  // replaces the easing when set; read over [0, 1]
    int loops = 1;                        // -1 = forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool relative = false;  // the end value is an offset from the start value
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool killed() const { return killed_; }
    bool started() const { return started_; }
    bool paused() const { return paused_; }
    int completedLoops() const { return completedLoops_; }
    float elapsedInLoop() const { return position_; }

    void SetTarget(const Object* target);
    bool TargetAlive() const { return !hasTarget_ || !target_.expired(); }
    bool IsBoundTo(const std::shared_ptr<void>& token) const {
        return hasTarget_ && !target_.owner_before(token) && !token.owner_before(target_);
    }

    // Advances by dt seconds. Returns false once the tween is over.
    bool Advance(float dt);
    void Kill(bool complete);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Jumps to the start and plays again from there.
    void Restart();

protected:
    // Reads the start value from the target.
    virtual void Startup() = 0;
    // p: eased progress of this loop (may overshoot [0, 1]); loopIndex counts
    // completed loops (Incremental adds one span per loop).
    virtual void Apply(float p, int loopIndex) = 0;
    // Progress after easing for linear progress t in [0, 1].
    float Eased(float t) const;

private:
    void ApplyAt(float linear, int loopIndex);
    void Finish();

    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    bool killed_ = false;
    bool started_ = false;
    bool paused_ = false;
    float delayLeft_ = -1;  // set from delay on the first advance
    float position_ = 0;    // seconds into the current loop
    int completedLoops_ = 0;
};

// A handle to a running tween; reads as inactive once the tween is over.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : tween_(t) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetEase(AnimationCurve curve);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    // true: advance with unscaled time, unaffected by the time scale.
    TweenHandle& SetUpdate(bool ignoreTimeScale);
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& SetTarget(const Object* target);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnStepComplete(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnKill(std::function<void()> fn);

    // Stops the tween; with complete, it jumps to its end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    void Restart();
    bool IsActive() const;
    bool IsPlaying() const;
    Tween* get() const;

private:
    std::weak_ptr<Tween> tween_;
};

class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world) : world_(&world) {}
    static TweenSystem& Of(World& world) { return world.GetOrAddSystem<TweenSystem>(world); }

    TweenHandle Add(std::shared_ptr<Tween> tween);
    // Kills every tween bound to target; returns how many.
    int Kill(const Object& target, bool complete = false);
    void KillAll(bool complete = false);
    size_t activeCount() const;

    void PostUpdate() override;
    // Advances every tween by explicit times (the frame hook calls this).
    void Advance(float scaledDt, float unscaledDt);

private:
    World* world_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;  // created during an advance
    bool advancing_ = false;
};

}  // namespace engine
