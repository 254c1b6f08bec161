#pragma once
// The registry of the player's vehicle: the one the player's inputs and the
// game's camera, gear selector and speed cap work on.
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::vehicle {

class VehicleController;

class PlayerVehicle {
public:
    // Makes `vehicle` the player's vehicle; `controllable` sets its player-control switch.
    static void Register(VehicleController* vehicle, bool controllable = true);
    // The current player's vehicle stops being one (and loses the player's control).
    static void Deregister();
    // The registered vehicle, active or not; nullptr once it is destroyed.
    static VehicleController* Current();
    // The registered vehicle when its object is active.
    static VehicleController* Active();
    // A vehicle's controller on `root` or below it, also on inactive objects.
    static VehicleController* FindController(GameObject& root);
};

}  // namespace engine::vehicle
