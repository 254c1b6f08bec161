// The screens' process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"

namespace game {
namespace {

const engine::ProcessState::Entry kReset{"game.screens", [] {
                                             UIFailScreen::instance = nullptr;
                                             UILevelComplete::instance = nullptr;
                                         }};

}  // namespace
}  // namespace game
