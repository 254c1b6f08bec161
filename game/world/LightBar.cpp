/*
 * Adds up frame time and swaps the lights when it passes the interval, at most once per frame.
 */
#include "game/world/LightBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<LightBar>("LightBar")
                            .Field("leftLight", &LightBar::leftLight)
                            .Field("rightLight", &LightBar::rightLight)
                            .Field("interval", &LightBar::interval)
                            .Field("timer", &LightBar::timer)
                            .Done();
}

void LightBar::Update() {
    timer += world().time().deltaTime;
    if (timer <= interval) return;
    // The overshoot is dropped, not carried into the next period.
    timer = 0;
    if (!leftLight) return;
    leftLight->SetActive(!leftLight->activeSelf());
    // Read after the flip, so the right light gets the left one's former state.
    if (rightLight) rightLight->SetActive(!leftLight->activeSelf());
}

}  // namespace game
