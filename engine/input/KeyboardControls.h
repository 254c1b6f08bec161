#pragma once
// The desktop keyboard's driving controls, as axes and buttons, so game code
// asks for "steer" or "throttle" rather than for key names:
//   steer     Left/A = -1, Right/D = +1 (both held: 0)
//   throttle  Up/W = 1        brake  Down/S = 1
//   gear      R or Tab, pressed this frame (toggles drive and reverse)
//   back      Escape (the back key, as InputSystem::GetBackKeyDown)
// The bindings can be replaced (key remapping); each action takes any of its keys.
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"

namespace engine {

enum class DrivingAxis { Steer, Throttle, Brake };
enum class DrivingButton { Gear, Back };

struct KeyboardBindings {
    std::vector<Key> steerLeft{Key::LeftArrow, Key::A};
    std::vector<Key> steerRight{Key::RightArrow, Key::D};
    std::vector<Key> throttle{Key::UpArrow, Key::W};
    std::vector<Key> brake{Key::DownArrow, Key::S};
    std::vector<Key> gear{Key::R, Key::Tab};
    std::vector<Key> back{Key::Escape, Key::Back};
};

class KeyboardControls {
public:
    static const KeyboardBindings& bindings();
    static void SetBindings(KeyboardBindings bindings);

    // -1..1 for Steer, 0..1 for the pedals.
    static float GetAxis(const InputSystem& input, DrivingAxis axis);
    // Pressed this frame.
    static bool GetButtonDown(const InputSystem& input, DrivingButton button);
    // Any driving key held (the keyboard is in use).
    static bool AnyHeld(const InputSystem& input);

    // The same over the running world's input (everything released without one).
    static float GetAxis(DrivingAxis axis);
    static bool GetButtonDown(DrivingButton button);
};

}  // namespace engine
