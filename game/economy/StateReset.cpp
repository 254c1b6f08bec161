// The economy's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/economy/CoinsManager.h"

namespace game {
namespace {

const engine::ProcessState::Entry kReset{"game.economy", [] {
                                             CoinsManager::instance = nullptr;
                                             CoinsManager::onChanged.Clear();
                                         }};

}  // namespace
}  // namespace game
