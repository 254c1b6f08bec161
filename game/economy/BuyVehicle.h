#pragma once
// The next vehicle of a fixed list for coins: the index into `allVehicles` is
// an integer under `vehicleId`, with its purchase counter under
// `vehicleLevelId`. Exactly the vehicle at the stored index is shown. The last
// vehicle cannot be bought past (refused without charge); a stored index
// outside the list shows the nearest vehicle of the list instead.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "game/economy/CoinPurchase.h"

namespace game {

class BuyVehicle : public CoinPurchase {
public:
    int playerVehicle = 0;
    int vehicleIncrement = 1;
    std::string vehicleId = "BuyVehicle";
    int playerVehicleLevel = 1;
    std::string vehicleLevelId = "VehicleLevel";
    std::vector<engine::Ref<engine::GameObject>> allVehicles;  // in purchase order
    glm::vec3 positionToPlayParticles{0};

    BuyVehicle() { coinsRequired = 50; }

    void Buyvehicle();
    int GetVehicle() const;
    void SetPlayerVehicle();
    void RefreshTargets();
    void PlayRespawnParticles();
    void SaveVehicleProgress();
    void SaveVehicleLevel();
    void LoadVehicleLevel();
    void IncrementlevelNumber();

    void Start() override;
};

}  // namespace game
