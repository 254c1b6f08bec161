// The level flow's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/level/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelMapDisplay.h"
#include "game/level/LevelScoreTracker.h"
#include "game/level/LevelStartManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"

namespace game {
namespace {

// Static values outlive the scene and its components, so without this entry a second run in the
// same process would begin with the first one's level number, instances and subscribers. The entry
// is itself a namespace-scope constant, so it exists without a call from other code. A new static
// in the level flow needs a line here as well.
const engine::ProcessState::Entry kReset{"game.level", [] {
                                             LevelManager::instance = nullptr;
                                             LevelManager::currentLevel = 0;
                                             // Clearing drops handlers left over from the previous
                                             // run, which a later raise would otherwise still
                                             // call.
                                             LevelManager::onLevelLoaded.Clear();
                                             LevelManager::onProgressLevel.Clear();
                                             UIManager::instance = nullptr;
                                             UIManager::onWheelPressed.Clear();
                                             UIManager::onGameStarted.Clear();
                                             PlayerReferences::instance = nullptr;
                                             LevelScoreTracker::_instance = nullptr;
                                             UIFirstTimeUserExperience::instance = nullptr;
                                             LevelMapDisplay::instance = nullptr;
                                             LevelMapDisplay::lastDisplay = {};
                                             // Until a level start copies its own setting, the
                                             // level counts as not reversed.
                                             LevelStartManager::isCurrentLevelReverse = false;
                                             GameManager::SetControlType(ControlTypes::ARCADE);
                                         }};

}  // namespace
}  // namespace game
