/*
 * Brings up the framework core, its services and the game world in a fixed order, loads scenes
 * into that world, and takes both down in reverse. The core is built first because registering
 * services and attaching the world both need it. LoadScene then judges success by the objects the
 * world holds afterwards, not by whether the content had problems.
 */
#include "game/host/GameHost.h"

#include <algorithm>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"
#include "game/art/GameArt.h"
#include "game/host/LevelPack.h"
#include "game/host/Services.h"
#include "game/level/LevelManager.h"

#ifndef TP_GAME_VERSION
#define TP_GAME_VERSION "0.0.0"
#endif

namespace game {

Talvex::ApplicationIdentity GameHost::Identity() {
    return {.productName = "truckpark", .version = TP_GAME_VERSION, .packageId = "com.truckpark.game"};
}

GameHost::GameHost(Talvex::HostOptions options, const WorldSetup& setup) {
    options.identity = Identity();
    // Only an empty app folder is filled in, so a caller such as a test can keep its own.
    if (options.folders.app.empty()) options.folders.app = Identity().productName;
    core_ = std::make_unique<Talvex::Core>(std::move(options));
    RegisterServices(*core_);
    LevelPack::Register(*core_);  // after the assets service it asks
    art::RegisterGameArt();

    world_ = std::make_unique<engine::World>();
    // Each hook is optional, and running them on either side of the physics call is what lets
    // their systems sit before or after it.
    if (setup.beforePhysics) setup.beforePhysics(*world_);
    engine::PhysicsWorld::Of(*world_);
    if (setup.afterPhysics) setup.afterPhysics(*world_);
    engine::ui::UISystem::Of(*world_);
    core_->Attach(*world_);
    engine::Content::InstallSceneLoader();
}

GameHost::~GameHost() {
    // The explicit resets keep this order even if the members are rearranged.
    world_.reset();
    core_.reset();
}

bool GameHost::LoadScene(std::string_view scene) {
    world_->LoadSceneNow(std::string(scene));
    const auto& issues = engine::Content::Issues();
    if (!issues.empty()) {
        for (const engine::ContentIssue& issue : issues)
            engine::Log::Warning("{}: {}: {}", issue.file, issue.path, issue.message);
        engine::Log::Warning("{} problem(s) in content files", issues.size());
    }
    // Persistent objects are left out of the test: a world holding nothing else counts as not
    // built.
    const bool built = std::any_of(world_->objects().begin(), world_->objects().end(),
                                   [](const auto& object) { return !object->persistent(); });
    if (!built) {
        engine::Log::Error("the scene '{}' could not be built", scene);
        return false;
    }
    // Scenes without levels (the vehicle prototypes' debug scene) are played as they are.
    if (!LevelManager::instance && scene == kGameScene) {
        engine::Log::Error("the scene '{}' has no LevelManager", scene);
        return false;
    }
    return true;
}

}  // namespace game
