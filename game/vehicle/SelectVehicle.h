#pragma once
// Debug tool: keys 1..9 pick which prototype vehicle takes the inputs: its
// input holder, fork or boom controls and door controls are enabled, the
// other vehicles' disabled.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

class SelectVehicle : public engine::Component {
public:
    engine::Ref<engine::GameObject> ForkLift, Van, Truck, TruckRef, TruckBoards, Truck4x4, HeavyTruck, TruckKenw,
        TelehandlerForklift;
    engine::Ref<engine::GameObject> Trailer, TrailerRef, TrailerBoards;
    engine::Ref<engine::GameObject> uiText;
    engine::Ref<engine::ui::Text> UICurrentCar;
    engine::Ref<engine::GameObject> currentVehicle;

    // The vehicles in key order (1..9).
    std::array<engine::GameObject*, 9> Vehicles() const;
    // Gives the inputs to the vehicle of key index (0..8) and takes them from the others.
    void Select(int index);

    void Start() override;
    void Update() override;
};

// Debug tool: the R key reloads the scene.
class Reset : public engine::Component {
public:
    glm::vec3 startPosition{0};
    void Start() override;
    void Update() override;
};

}  // namespace game
