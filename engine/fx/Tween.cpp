/*
 * Drives tweens through delay, start, loops and finish. TweenSystem owns them and advances them
 * each frame, while handles hold weak references and do nothing once a tween is gone. Advance
 * turns elapsed time into linear progress, ApplyAt adjusts it for the loop type and easing, and
 * the subclass's Apply writes the value. killed_ is final: it is tested again after callbacks,
 * because a callback may kill its own tween, and the system removes dead tweens only after its
 * pass.
 */
#include "engine/fx/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Tween::SetTarget(const Object* target) {
    // The flag tells a tween that never had a target from one whose target has died; both have an
    // expired weak pointer.
    hasTarget_ = target != nullptr;
    target_ = target ? std::weak_ptr<void>(target->lifeToken()) : std::weak_ptr<void>();
}

float Tween::Eased(float t) const {
    // An empty curve counts as none, and the easing is used.
    if (curve && !curve->empty()) return curve->Evaluate(t);
    return Evaluate(ease, t);
}

void Tween::ApplyAt(float linear, int loopIndex) {
    float t = linear;
    // Odd loops run backwards. Mirroring before easing makes the way back retrace the same values,
    // so loop 1 ends on the start value.
    if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
    Apply(Eased(t), loopType == LoopType::Incremental ? loopIndex : 0);
}

void Tween::Finish() {
    // Set before the callbacks, so a Kill from inside one returns at once and does not finish the
    // tween twice.
    killed_ = true;
    if (onComplete) onComplete();
    if (onKill) onKill();
}

bool Tween::Advance(float dt) {
    if (killed_) return false;
    if (!TargetAlive()) {
        killed_ = true;  // the target is gone: no callbacks may reach it
        return false;
    }
    if (paused_) return true;
    // Negative and NaN times count as zero, so a tween never runs backwards.
    if (!(dt >= 0)) dt = 0;
    // A negative value means the delay has not been read yet, which lets SetDelay work after
    // creation, up to the first advance.
    if (delayLeft_ < 0) delayLeft_ = std::max(0.0f, delay);
    if (delayLeft_ > 0) {
        if (dt < delayLeft_) {
            delayLeft_ -= dt;
            return true;
        }
        // Time beyond the delay goes into the first loop: 0.1 s of delay and a 0.25 s frame leave
        // 0.15 s to play.
        dt -= delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        Startup();
        if (onStart) onStart();
        if (killed_) return false;
    }
    if (duration <= 0) {
        // Nothing to animate: every loop ends at once (infinite loops stop after one).
        const int last = loops < 0 ? 0 : std::max(1, loops) - 1;
        ApplyAt(1, last);
        completedLoops_ = last + 1;
        if (onUpdate) onUpdate();
        if (onStepComplete) onStepComplete();
        if (!killed_) Finish();
        return false;
    }
    position_ += dt;
    // A very short loop under a long frame must not spin forever.
    int guard = 10000;
    // One frame may finish several loops: from 0, with a duration of 0.5 and 1.2 s elapsed, two
    // loops end and 0.2 s remains.
    while (position_ >= duration && guard-- > 0) {
        position_ -= duration;
        const int finishedLoop = completedLoops_;
        ++completedLoops_;
        // A loop count of 0 plays once, and a negative one is never done.
        const bool allDone = loops >= 0 && completedLoops_ >= std::max(1, loops);
        // Puts the value exactly on the loop's end before the step callback runs, however far the
        // frame overshot.
        ApplyAt(1, finishedLoop);
        if (allDone) {
            position_ = duration;
            if (onUpdate) onUpdate();
            if (onStepComplete) onStepComplete();
            if (!killed_) Finish();
            return false;
        }
        if (onStepComplete) onStepComplete();
        if (killed_) return false;
    }
    // When the cap is hit, the leftover time is dropped; otherwise progress below could exceed 1.
    if (guard <= 0) position_ = 0;
    ApplyAt(position_ / duration, completedLoops_);
    if (onUpdate) onUpdate();
    return !killed_;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && TargetAlive()) {
        // Killed during its delay, the tween has not read its start value yet, and Apply needs it.
        // onStart is not called on this path.
        if (!started_) {
            started_ = true;
            Startup();
        }
        // An endless tween has no last loop, so it completes the one it is in.
        const int last = loops < 0 ? completedLoops_ : std::max(1, loops) - 1;
        ApplyAt(1, last);
        Finish();
        return;
    }
    killed_ = true;
    if (onKill && TargetAlive()) onKill();
}

void Tween::Restart() {
    if (killed_) return;
    position_ = 0;
    completedLoops_ = 0;
    // Makes the next Advance read the delay again.
    delayLeft_ = -1;
    paused_ = false;
    // Before the start there is no start value to return to. started_ stays true, so the start
    // value is not read again and onStart does not repeat.
    if (started_) ApplyAt(0, 0);
}

// ---------------------------------------------------------------- handle

#define TP_TWEEN_SET(stmt)        \
    if (auto t = tween_.lock()) { \
        stmt;                     \
    }                             \
    return *this

// The curve must go, since Eased prefers it over the easing.
TweenHandle& TweenHandle::SetEase(Ease e) { TP_TWEEN_SET(t->ease = e; t->curve.reset()); }
TweenHandle& TweenHandle::SetEase(AnimationCurve c) { TP_TWEEN_SET(t->curve = std::move(c)); }
TweenHandle& TweenHandle::SetLoops(int n, LoopType type) { TP_TWEEN_SET(t->loops = n; t->loopType = type); }
TweenHandle& TweenHandle::SetDelay(float s) { TP_TWEEN_SET(t->delay = s); }
TweenHandle& TweenHandle::SetUpdate(bool ignore) { TP_TWEEN_SET(t->ignoreTimeScale = ignore); }
TweenHandle& TweenHandle::SetRelative(bool r) { TP_TWEEN_SET(t->relative = r); }
TweenHandle& TweenHandle::SetTarget(const Object* target) { TP_TWEEN_SET(t->SetTarget(target)); }
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) { TP_TWEEN_SET(t->onStart = std::move(fn)); }
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) { TP_TWEEN_SET(t->onUpdate = std::move(fn)); }
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) { TP_TWEEN_SET(t->onStepComplete = std::move(fn)); }
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) { TP_TWEEN_SET(t->onComplete = std::move(fn)); }
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) { TP_TWEEN_SET(t->onKill = std::move(fn)); }
#undef TP_TWEEN_SET

void TweenHandle::Kill(bool complete) {
    if (auto t = tween_.lock()) t->Kill(complete);
}
void TweenHandle::Pause() {
    if (auto t = tween_.lock()) t->Pause();
}
void TweenHandle::Play() {
    if (auto t = tween_.lock()) t->Play();
}
void TweenHandle::Restart() {
    if (auto t = tween_.lock()) t->Restart();
}
bool TweenHandle::IsActive() const {
    auto t = tween_.lock();
    return t && !t->killed() && t->TargetAlive();
}
bool TweenHandle::IsPlaying() const {
    auto t = tween_.lock();
    return t && !t->killed() && t->TargetAlive() && !t->paused();
}
// The pointer does not keep the tween alive, so use it at once and do not store it.
Tween* TweenHandle::get() const {
    auto t = tween_.lock();
    return t && !t->killed() ? t.get() : nullptr;
}

// ---------------------------------------------------------------- system

TweenHandle TweenSystem::Add(std::shared_ptr<Tween> tween) {
    // The handle is made before the pointer is moved away. A tween added during an advance waits
    // in added_ and first moves on the next one.
    TweenHandle handle(tween);
    (advancing_ ? added_ : tweens_).push_back(std::move(tween));
    return handle;
}

int TweenSystem::Kill(const Object& target, bool complete) {
    // Tweens keep only a weak token of their target; compare tokens.
    const auto& token = target.lifeToken();
    int n = 0;
    auto killMatching = [&](std::vector<std::shared_ptr<Tween>>& list) {
        for (auto& t : list) {
            if (t->killed()) continue;
            if (t->IsBoundTo(token)) {
                t->Kill(complete);
                ++n;
            }
        }
    };
    killMatching(tweens_);
    // Tweens that callbacks created during the current advance are still waiting here.
    killMatching(added_);
    return n;
}

void TweenSystem::KillAll(bool complete) {
    // Works on a copy because callbacks may add tweens and change the lists; the ones they add are
    // not killed.
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& t : all) t->Kill(complete);
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const auto& t : tweens_) n += !t->killed() && t->TargetAlive();
    for (const auto& t : added_) n += !t->killed() && t->TargetAlive();
    return n;
}

void TweenSystem::PostUpdate() {
    const TimeState& time = world_->time();
    Advance(time.deltaTime, time.unscaledDeltaTime);
}

void TweenSystem::Advance(float scaledDt, float unscaledDt) {
    advancing_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        try {
            t.Advance(t.ignoreTimeScale ? unscaledDt : scaledDt);
        } catch (const std::exception& e) {
            Log::Error("a tween callback threw: {}", e.what());
            // Only the tween that threw ends; the rest still get their time this frame.
            t.Kill(false);
        }
    }
    advancing_ = false;
    // Removing after the loop keeps its indexes valid, and catches tweens whose target died during
    // the pass.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->killed() || !t->TargetAlive(); });
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

}  // namespace engine
