/*
 * Keeps the player's driving commands in one process-wide State that static setters write and
 * static getters read. Values are clamped on the way in, so readers get them already in range.
 */
#include "engine/vehicle/PlayerInput.h"

#include <algorithm>

#include "engine/core/ProcessState.h"

namespace engine::vehicle {
namespace {
struct State {
    MobileController mode = MobileController::SteeringWheel;
    float wheel = 0, throttle = 0, brake = 0, steer = 0, handbrake = 0;
};
// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
State& S() {
    static State s;
    return s;
}
float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Signed(float v) { return std::clamp(v, -1.0f, 1.0f); }
// Ties Reset to the process state under this name.
const ProcessState::Entry kReset{"engine.player-input", [] { PlayerInput::Reset(); }};
}  // namespace

MobileController PlayerInput::mobileController() { return S().mode; }
void PlayerInput::SetMobileController(MobileController mode) { S().mode = mode; }
void PlayerInput::SetSteeringWheelInput(float command) { S().wheel = Signed(command); }
float PlayerInput::steeringWheelInput() { return S().wheel; }
void PlayerInput::SetThrottle(float value) { S().throttle = Unit(value); }
void PlayerInput::SetBrake(float value) { S().brake = Unit(value); }
void PlayerInput::SetSteer(float value) { S().steer = Signed(value); }
void PlayerInput::SetHandbrake(float value) { S().handbrake = Unit(value); }
float PlayerInput::throttle() { return S().throttle; }
float PlayerInput::brake() { return S().brake; }
float PlayerInput::handbrake() { return S().handbrake; }
// The two commands are stored apart, so changing the mode switches between them without
// overwriting either.
float PlayerInput::steer() { return IsSteeringWheel() ? S().wheel : S().steer; }
void PlayerInput::Reset() { S() = State{}; }

}  // namespace engine::vehicle
