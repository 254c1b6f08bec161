// The world's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/world/CameraFollow.h"
#include "game/world/CameraShake.h"
#include "game/world/FXManager.h"
#include "game/world/SFXManager.h"

namespace game {
namespace {

const engine::ProcessState::Entry kReset{"game.world", [] {
                                             CameraFollow::instance = nullptr;
                                             CameraShake::instance = nullptr;
                                             FXManager::instance = nullptr;
                                             SFXManager::instance = nullptr;
                                         }};

}  // namespace
}  // namespace game
