#pragma once
// A jointed part that follows another body's rotation slowly: each frame it
// turns its own local rotation towards the other's, faster the faster the
// other turns, and drives its configurable joint towards where it now points.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class SetTargetRotation : public engine::Component {
public:
    static constexpr float kFollowRate = 0.5f;  // degrees per (radian per second) of the other's turn, per second

    engine::Ref<engine::Rigidbody> other;

    void Update() override;
};

}  // namespace game
