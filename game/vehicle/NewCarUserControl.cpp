/*
 * Holds the steer, drive and gear values that other code sets, and sends them to the car
 * controller every physics step. The gear methods only change the sign stored in revFwd;
 * FixedUpdate applies it.
 */
#include "game/vehicle/NewCarUserControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ComponentAction.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<NewCarUserControl>("NewCarUserControl")
                            .Field("m_Car", &NewCarUserControl::m_Car)
                            .Field("startV", &NewCarUserControl::startV)
                            .Field("gear", &NewCarUserControl::gear)
                            .Field("revFwd", &NewCarUserControl::revFwd)
                            .Done();
const bool actions = engine::ui::RegisterAction<NewCarUserControl>("FrontGear", &NewCarUserControl::FrontGear) &&
                     engine::ui::RegisterAction<NewCarUserControl>("RearGear", &NewCarUserControl::RearGear);
}  // namespace

void NewCarUserControl::Awake() {
    if (!m_Car) m_Car = GetComponent<engine::vehicle::NewCarController>();
}

// The multiplier is startV, so a value other than 1 scales steering and drive as well as setting
// direction.
void NewCarUserControl::FrontGear() {
    gear = 1;
    revFwd = startV;
}

void NewCarUserControl::RearGear() {
    gear = -1;
    revFwd = -startV;
}

void NewCarUserControl::FixedUpdate() {
    // In reverse with startV 1, h = 0.5 and v = 1 are sent as -0.5, -1 and -1.
    if (m_Car) m_Car->Move(revFwd * h, revFwd * v, revFwd * v, handbrake);
}

}  // namespace game
