#pragma once
// The shop's stage: a model per vehicle type (one model may serve several);
// Refresh shows the model of the vehicle the player drives in this level and
// hides the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/economy/VehicleUnlockManager.h"

namespace game {

class ShopDisplay : public engine::Component {
public:
    struct TruckData {
        VehicleUnlockManager::VehicleReference truck;
        engine::Ref<engine::GameObject> model;
    };

    std::vector<TruckData> truckData;

    void Refresh();
};

}  // namespace game
