/*
 * Offers two linear animations on top of the tween system: a bare 0 to 1 progress value and a
 * combined position and rotation. Each has a private Tween subclass with linear ease. The entry
 * points fill in duration, callback and target before moving the tween into the world's
 * TweenSystem.
 */
#include "engine/fx/ValueAnimation.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

class LinearValue : public Tween {
public:
    explicit LinearValue(std::function<void(float)> fn) : fn_(std::move(fn)) { ease = Ease::Linear; }

protected:
    // Progress itself is the value, so there is no start to capture.
    void Startup() override {}
    void Apply(float p, int) override {
        if (fn_) fn_(p);
    }

private:
    std::function<void(float)> fn_;
};

// One tween carries both position and rotation, so they stay in step and share a single
// onComplete.
class PoseTween : public Tween {
public:
    PoseTween(Transform& t, glm::vec3 p, glm::quat q, PoseSpace space) : t_(&t), endP_(p), endQ_(q), space_(space) {
        ease = Ease::Linear;
    }

protected:
    void Startup() override {
        // Start and end must be in the same space, so the space chosen decides which pose is read
        // here and which setters Apply uses.
        startP_ = space_ == PoseSpace::World ? t_->position() : t_->localPosition();
        startQ_ = space_ == PoseSpace::World ? t_->rotation() : t_->localRotation();
    }
    void Apply(float p, int) override {
        // From 2 to 6, p = 0.25 gives 3.
        const glm::vec3 pos = startP_ + (endP_ - startP_) * p;
        const glm::quat rot = glm::slerp(startQ_, endQ_, p);
        if (space_ == PoseSpace::World) {
            t_->SetPositionAndRotation(pos, rot);
        } else {
            t_->SetLocalPosition(pos);
            t_->SetLocalRotation(rot);
        }
    }

private:
    Transform* t_;
    glm::vec3 startP_{0}, endP_;
    glm::quat startQ_{1, 0, 0, 0}, endQ_;
    PoseSpace space_;
};

}  // namespace

TweenHandle AnimateValue(World& world, float duration, std::function<void(float)> onUpdate,
                         std::function<void()> onComplete, const Object* owner, bool ignoreTimeScale) {
    // Written as a negated test so that a NaN duration also finishes at once. The handle returned
    // is empty because no tween was made.
    if (!(duration > 0)) {
        if (onUpdate) onUpdate(1.0f);
        if (onComplete) onComplete();
        return {};
    }
    auto tween = std::make_shared<LinearValue>(std::move(onUpdate));
    tween->duration = duration;
    tween->ignoreTimeScale = ignoreTimeScale;
    tween->onComplete = std::move(onComplete);
    tween->SetTarget(owner);
    return TweenSystem::Of(world).Add(std::move(tween));
}

TweenHandle AnimatePose(Transform& transform, glm::vec3 targetPosition, glm::quat targetRotation, float duration,
                        std::function<void()> onComplete, PoseSpace space) {
    auto tween = std::make_shared<PoseTween>(transform, targetPosition, targetRotation, space);
    // There is no shortcut for a zero duration here; the tween system gets it as it is.
    tween->duration = duration;
    tween->onComplete = std::move(onComplete);
    tween->SetTarget(&transform.gameObject());
    return TweenSystem::Of(transform.gameObject().world()).Add(std::move(tween));
}

}  // namespace engine
