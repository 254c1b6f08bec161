// The vehicle's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/vehicle/InputManager.h"
#include "game/vehicle/SteeringWheelTutorial.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/vehicle/UIReverseParkingOnlyWarining.h"
#include "game/vehicle/WinTrigger.h"

namespace game {
namespace {

// These are statics, so they outlive the scene's objects and would carry one run's values into the
// next. A new static in this module that changes during play belongs here too.
const engine::ProcessState::Entry kReset{"game.vehicle", [] {
                                             TruckEvents::InPlay = false;
                                             TruckEvents::notCollidable = false;
                                             WinTrigger::reverseParked = false;
                                             SteeringWheelTutorial::steeringInput = 0;
                                             // Cleared so that the next run does not find an
                                             // object of the previous one.
                                             UIGearSelector::gearButton = nullptr;
                                             // Drops subscribers left from the previous run, which
                                             // would otherwise still be called on a gear change.
                                             UIGearSelector::OnGearShifted.Clear();
                                             InputManager::OnGearShifted.Clear();
                                             UIReverseParkingOnlyWarining::instance = nullptr;
                                         }};

}  // namespace
}  // namespace game
