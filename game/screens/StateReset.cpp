// The screens' process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIMuteButton.h"
#include "game/screens/UIPauseScreen.h"
#include "game/screens/UIRatingScreen.h"
#include "game/screens/UISettingsScreen.h"
#include "game/screens/UIShop.h"
#include "game/screens/UISilhouetteScreen.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"

namespace game {
namespace {

// Clears what the screens keep in static members, since those survive a scene change and would
// otherwise carry one run's screens into the next. Code that reads an instance after this gets
// null until a screen sets it again, so it has to test for that. A new screen with a static member
// needs its own line here.
const engine::ProcessState::Entry kReset{"game.screens", [] {
                                             UIFailScreen::instance = nullptr;
                                             UILevelComplete::instance = nullptr;
                                             UiHud::instance = nullptr;
                                             // Handlers from the previous run are dropped, so a
                                             // later sound change does not call them.
                                             UIMuteButton::onSoundChanged.Clear();
                                             UIPauseScreen::instance = nullptr;
                                             UIRatingScreen::instance = nullptr;
                                             // The clock is static too, so one set during a run
                                             // would otherwise stay in place for the next.
                                             UIRatingScreen::clock = nullptr;
                                             UISettingsScreen::instance = nullptr;
                                             UIShop::instance = nullptr;
                                             UISilhouetteScreen::instance = nullptr;
                                             UIGiftScreen::instance = nullptr;
                                             UINewWorldUnlock::instance = nullptr;
                                         }};

}  // namespace
}  // namespace game
