/*
 * Each update steps the slider's value by fillSpeed and turns round at 0 and 1, with `decrease`
 * carrying the direction between frames.
 */
#include "game/world/SliderFill.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<SliderFill>("SliderFill")
                            .Field("fillSpeed", &SliderFill::fillSpeed)
                            .Field("slider", &SliderFill::slider)
                            .Field("decrease", &SliderFill::decrease)
                            .Done();
}

void SliderFill::Awake() {
    if (!slider) slider = gameObject().GetComponent<engine::ui::Slider>();
}

void SliderFill::Update() {
    if (!slider) return;
    const float value = slider->value();
    // The direction is settled before the step, so at value 1 with fillSpeed 0.1 the same frame
    // already asks for 0.9.
    if (value >= 1) decrease = true;
    if (value <= 0) decrease = false;
    slider->SetValue(value + (decrease ? -fillSpeed : fillSpeed));
}

}  // namespace game
