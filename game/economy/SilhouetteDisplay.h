#pragma once
// On the unlock-progress screen: the model of the vehicle being earned (the
// first one whose plays are not full), wearing its skin before it is owned.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/economy/VehicleUnlockManager.h"

namespace game {

class SilhouetteDisplay : public engine::Component {
public:
    struct DisplayModel {
        VehicleUnlockManager::VehicleReference vehicle;
        engine::Ref<engine::GameObject> model;
    };

    static engine::Ref<SilhouetteDisplay> instance;

    std::vector<DisplayModel> displayModels;

    // Shows only the model of the next vehicle (none when every vehicle is earned).
    void RefreshVehicle();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
