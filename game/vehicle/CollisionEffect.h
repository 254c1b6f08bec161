#pragma once
// A loose prop that scatters once it has a physics body: a burst of random
// pushes for a few seconds, then the body is removed and it stays put.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class CollisionEffect : public engine::Component {
public:
    float forceEffect = 1000;
    float dragHere = 3;
    bool hasApplied = false;

    static constexpr float kBodyLifetime = 3.0f;

    // Gives the object a box collider and a physics body where it has none.
    void EnableIt();
    // One random push (its argument is not used).
    void AddRandomForce(engine::GameObject* objectToDestroy = nullptr);

    void Start() override;
    void Update() override;

private:
    engine::Routine RemoveBodyLater();
    bool removalScheduled_ = false;
};

}  // namespace game
