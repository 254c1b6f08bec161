#pragma once
// Coin pickups, on the player's vehicle: a pickup (an object tagged
// `collectableTag`) touched by the vehicle flies a coin to the HUD, credits
// the wallet and is deactivated, so it counts once.
#include <string>

#include "engine/core/Component.h"

namespace game {

class CollectableCollection : public engine::Component {
public:
    std::string collectableTag = "Collectable";

    // Kept for a pickup sound; the effects manager's coin flight stands for it.
    void PlayCoinsCollectionAudio() {}
    // Collects the pickup unless it is not one or was collected already.
    void Collect(engine::GameObject& pickup);

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
