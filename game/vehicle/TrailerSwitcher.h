#pragma once
// An articulated truck built as two complete rigs: the standard one drives
// forward and the reverse one backs up, since a hinged trailer is hard to
// reverse in the simulation. A shift to reverse hands over to the reverse rig
// and a shift to drive back to the standard one, each time carrying over the
// tractor's and the trailer's poses and velocities, so the player drives on
// without a jolt.
//
// Only a change of direction swaps: a repeated "R" or "F" (the keyboard's
// drive from neutral, a second tap) is logged and ignored, so the rig always
// matches the gear. Gear 0 is the first forward gear of the vehicle package.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine
namespace engine::vehicle {
class VehicleController;
}

namespace game {

class TrailerSwitcher;

// One rig: its root object, the tractor's body and the trailer's body.
struct TrailerPair {
    engine::Ref<engine::GameObject> parent;
    engine::Ref<engine::Rigidbody> Car;
    engine::Ref<engine::Rigidbody> Trailer;

    // The rig's vehicle controller (also while the rig is inactive).
    engine::vehicle::VehicleController* controller() const;
    // Sets the rig up at start: semi-automatic gearbox, first gear; the camera
    // follows it when setCam; it is the player's vehicle, and active, when startOn.
    void Init(TrailerSwitcher& caller, bool startOn, bool setCam);
    // This rig takes over from other, where other is, moving as other moves.
    void TakeInfoAndSwitchOn(TrailerPair& other, bool reverse);

    // What the rig takes over: the tractor keeps only its heading (pitch and
    // roll dropped), the trailer gets a fixed one-degree pitch.
    static constexpr float kTrailerPitchX = -0.008726646f;
    static glm::quat TractorRotation(const glm::quat& from);
    static glm::quat TrailerRotation(const glm::quat& from);
};

class TrailerSwitcher : public engine::Component {
public:
    static constexpr float kTurnOffReverseAfter = 1.0f;  // seconds
    // Given to the reverseFronWheels after each swap so that their brakes let go.
    static constexpr float kReleaseTorque = 0.001f;

    TrailerPair Standard, Reverse;
    bool state = false;  // true while the reverse rig is active
    std::vector<engine::Ref<engine::WheelCollider>> reverseFronWheels;

    // The tractor of the active rig: what the camera follows when told to follow the player.
    engine::GameObject* StartCamTarget() const;
    const TrailerPair& active() const { return state ? Reverse : Standard; }

    // A gear notice ("R" or "F"): swaps the rigs when it changes the direction.
    void Switch(const std::string& gear);
    void TurnOfReverse();

    void Start() override;
    void OnDestroy() override;

private:
    void Swap();
    engine::Routine TurnOffReverseLater();
    engine::Subscription gearShifted_;
};

}  // namespace game
