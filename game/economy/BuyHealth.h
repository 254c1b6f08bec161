#pragma once
// Health for coins, and the revive the fail screen runs after a rewarded
// advert. The bought health is a float under `healthId`, with its purchase
// counter under `healthLevelId`. On a fresh install the vehicle's own health
// is stored half a second after start; a purchase before then starts from
// that health too. A vehicle created while the health is stored starts with
// it (PlayerReferences asks StoredHealth when it is created), so the vehicle
// events and the score tracker read the bought health as the run's start.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/economy/CoinPurchase.h"

namespace game {

class PlayerReferences;

class BuyHealth : public CoinPurchase {
public:
    static engine::Ref<BuyHealth> instance;

    // As many hearts as the HUD shows: a purchase that would go past them is refused, and nothing is charged.
    static constexpr int kMostHealth = 5;
    // The hearts a revive restarts play with.
    static constexpr int kReviveHealth = 3;
    static constexpr float kFirstHealthDelay = 0.5f;

    float playerHealth = 0;
    float healthIncrement = 1;
    std::string healthId = "BuyHealth";
    int playerHealthLevel = 1;
    std::string healthLevelId = "HealthLevel";

    BuyHealth() { coinsRequired = 50; }

    void Buyhealth();
    // Adds 10 to the stored health (rounded first) and applies it.
    void IncreaseHealth();
    // Applies the stored health to the vehicle and resets the vehicle events' start health.
    void SetPlayerHeath();
    // The stored health rounded to the nearest integer (halves to even); the
    // vehicle's health while nothing is stored yet.
    int GetHealth_FromPP();
    // The revive: play restarts, the camera follows the vehicle again, the
    // vehicle is released with 3 hearts and its engine running, and the run
    // can end once more.
    void ResetPlayerHealth();
    void SaveHealthProgress();
    void SaveHealthLevel();
    void LoadHealthLevel();
    void IncrementlevelNumber();

    // The stored health, rounded, when one is stored.
    std::optional<int> StoredHealth() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The health a purchase starts from: the stored one, or the vehicle's before anything is stored.
    float CurrentHealth() const;
    engine::Routine StoreFirstHealth();
};

}  // namespace game
