#pragma once
// A bonus value for coins, kept as a float under `bonusId`, with its purchase
// counter under `bonusLevelId`. Nothing in the game reads the bonus yet.
#include <string>

#include "game/economy/CoinPurchase.h"

namespace game {

class BuyBonus : public CoinPurchase {
public:
    float playerBonus = 1;
    float bonusIncrement = 1;
    std::string bonusId = "BuyBonus";
    int playerBonusLevel = 1;
    std::string bonusLevelId = "BonusLevel";

    BuyBonus() { coinsRequired = 40; }

    void Buybonus();
    float GetBonus() const;
    void SaveBonusProgress();
    void SaveBonusLevel();
    void LoadBonusLevel();
    void IncrementlevelNumber();

    void Start() override;
};

}  // namespace game
