#pragma once
// Creates the player's vehicle at the level's spawn point on its first frame.
#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Object.h"

namespace game {

class PlayerSpawnManager : public engine::Component {
public:
    engine::TemplateRef vehicleToSpawn;
    engine::Ref<engine::GameObject> spawnPosition;

    engine::GameObject* spawned() const { return spawned_.get(); }
    void Start() override;

private:
    engine::Ref<engine::GameObject> spawned_;
};

}  // namespace game
