#pragma once
// The run state of the player's vehicle: hearts, the level countdown and the
// fall-off check. Sits on the vehicle template. A vehicle created while a
// bought health is stored (BuyHealth) starts the run with it.
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/economy/VehicleUnlockManager.h"

namespace game {

class TruckEvents;

class PlayerReferences : public engine::Component {
public:
    static engine::Ref<PlayerReferences> instance;

    static constexpr float kNoTimeLimit = -1.0f;
    static constexpr float kFallOffHeight = -15.0f;

    float GameTimer = 120;  // seconds left; -1 = no time limit
    int playerHealth = 3;
    engine::AssetName steeringWheel;  // the wheel picture of this vehicle
    VehicleUnlockManager::VehicleReference truckType;
    bool timeOut = false;
    bool countDown = false;
    bool failed = false;

    bool IsDead() const { return playerHealth <= 0; }
    void TakeHit() { playerHealth -= 1; }
    void StartTimer();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    TruckEvents* truckEvents() const;
    engine::Subscription wheelPressed_;
};

}  // namespace game
