/*
 * Creates the vehicle once, in Start, and keeps a reference to it for spawned(). An empty template
 * name or a failed creation is logged and leaves that reference empty, so callers of spawned()
 * must expect null.
 */
#include "game/level/PlayerSpawnManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<PlayerSpawnManager>("PlayerSpawnManager")
                            .Field("vehicleToSpawn", &PlayerSpawnManager::vehicleToSpawn)
                            .Field("spawnPosition", &PlayerSpawnManager::spawnPosition)
                            .Done();
}

void PlayerSpawnManager::Start() {
    if (vehicleToSpawn.empty()) {
        engine::Log::Error("PlayerSpawnManager: no vehicle to spawn");
        return;
    }
    // Without a spawn position the vehicle takes this object's own position and rotation.
    const engine::Transform& at = spawnPosition ? spawnPosition->transform() : transform();
    spawned_ = engine::Content::Instantiate(world(), vehicleToSpawn.name, at.position(), at.rotation());
    if (!spawned_) engine::Log::Error("PlayerSpawnManager: could not create vehicle '{}'", vehicleToSpawn.name);
}

}  // namespace game
