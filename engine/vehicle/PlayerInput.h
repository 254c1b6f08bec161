#pragma once
// The player's driving inputs, set by the game's controls (pedal widgets,
// the on-screen steering wheel, keys) and read by the player's vehicle while
// it can be controlled. Values are plain numbers: pedals 0..1, steering -1..1.
#include <array>
#include <cstdint>
#include <utility>

namespace engine::vehicle {

enum class MobileController : std::uint8_t { TouchScreen, Gyro, SteeringWheel, Joystick };
constexpr std::array<std::pair<const char*, MobileController>, 4> EnumEntries(MobileController) {
    return {{{"TouchScreen", MobileController::TouchScreen},
             {"Gyro", MobileController::Gyro},
             {"SteeringWheel", MobileController::SteeringWheel},
             {"Joystick", MobileController::Joystick}}};
}

class PlayerInput {
public:
    static MobileController mobileController();
    static void SetMobileController(MobileController mode);
    // While the mode is the steering wheel, the vehicle steers by the wheel's command.
    static bool IsSteeringWheel() { return mobileController() == MobileController::SteeringWheel; }
    static void SetSteeringWheelInput(float command);
    static float steeringWheelInput();

    static void SetThrottle(float value);
    static void SetBrake(float value);
    static void SetSteer(float value);
    static void SetHandbrake(float value);
    static float throttle();
    static float brake();
    static float handbrake();
    // The steering command in use: the wheel's in steering-wheel mode, else the plain one.
    static float steer();

    static void Reset();
};

}  // namespace engine::vehicle
