#pragma once
// Runs an action bound in the scene when the player's vehicle touches this object.
#include "engine/core/Component.h"
#include "engine/ui/ComponentAction.h"

namespace game {

class CollisionEvent : public engine::Component {
public:
    engine::ui::ComponentAction onCollision;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
