// The catalogue's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/skins/ShopManager.h"
#include "game/skins/SkinManager.h"

namespace game {
namespace {

const engine::ProcessState::Entry kReset{"game.skins", [] {
                                             SkinManager::instance = nullptr;
                                             ShopManager::instance = nullptr;
                                             ShopManager::onChangeSkin.Clear();
                                         }};

}  // namespace
}  // namespace game
