/*
 * Translates held and freshly pressed keys into driving axes and buttons. One set of bindings,
 * shared by all worlds, is consulted on each query, so a replacement takes effect with the next
 * one. The overloads without an InputSystem use the current world's and then call the others.
 */
#include "engine/input/KeyboardControls.h"

#include "engine/input/Input.h"

namespace engine {
namespace {
KeyboardBindings& Bindings() {
    static KeyboardBindings b;
    return b;
}

// An empty key list gives false, which leaves its action unbound.
bool AnyKey(const InputSystem& input, const std::vector<Key>& keys) {
    for (Key k : keys)
        if (input.GetKey(k)) return true;
    return false;
}

bool AnyKeyDown(const InputSystem& input, const std::vector<Key>& keys) {
    for (Key k : keys)
        if (input.GetKeyDown(k)) return true;
    return false;
}
}  // namespace

const KeyboardBindings& KeyboardControls::bindings() { return Bindings(); }
// Replaces all lists at once. To remap one action, change a copy of bindings() and pass that in.
void KeyboardControls::SetBindings(KeyboardBindings bindings) { Bindings() = std::move(bindings); }

float KeyboardControls::GetAxis(const InputSystem& input, DrivingAxis axis) {
    const KeyboardBindings& b = Bindings();
    switch (axis) {
        case DrivingAxis::Steer:
            // Right minus left: right alone gives 1 - 0 = 1, left alone 0 - 1 = -1, both 0.
            return (AnyKey(input, b.steerRight) ? 1.0f : 0.0f) - (AnyKey(input, b.steerLeft) ? 1.0f : 0.0f);
        case DrivingAxis::Throttle:
            return AnyKey(input, b.throttle) ? 1.0f : 0.0f;
        case DrivingAxis::Brake:
            return AnyKey(input, b.brake) ? 1.0f : 0.0f;
    }
    return 0.0f;
}

bool KeyboardControls::GetButtonDown(const InputSystem& input, DrivingButton button) {
    const KeyboardBindings& b = Bindings();
    switch (button) {
        case DrivingButton::Gear:
            return AnyKeyDown(input, b.gear);
        case DrivingButton::Back:
            return AnyKeyDown(input, b.back);
    }
    return false;
}

bool KeyboardControls::AnyHeld(const InputSystem& input) {
    const KeyboardBindings& b = Bindings();
    // Gear and back are left out, so pressing them doesn't count.
    return AnyKey(input, b.steerLeft) || AnyKey(input, b.steerRight) || AnyKey(input, b.throttle) ||
           AnyKey(input, b.brake);
}

float KeyboardControls::GetAxis(DrivingAxis axis) {
    // This adds an InputSystem to a world that has none; without a world the axis reads 0.
    const InputSystem* input = Input::system();
    return input ? GetAxis(*input, axis) : 0.0f;
}

bool KeyboardControls::GetButtonDown(DrivingButton button) {
    const InputSystem* input = Input::system();
    return input && GetButtonDown(*input, button);
}

}  // namespace engine
