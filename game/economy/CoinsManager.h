#pragma once
// The coin wallet: the player's one soft currency, on the scene object
// "CurrencyManager". The balance lives in the settings store under `coinsId`
// and in a cache that every change keeps in step with it; every change made
// through IncreaseCoins, IncreaseGivenCoins or DecreaseCoins is stored before
// onChanged is raised, so a handler reading GetCoins sees the new balance.
// The balance is not clamped at zero: callers test CanAfford first.
#include <array>
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/economy/NumberCulture.h"

namespace game {

class UIRefs;

class CoinsManager : public engine::Component {
public:
    static engine::Ref<CoinsManager> instance;
    // Raised after every change of the balance; outlives the scene, so
    // subscribers remove themselves when destroyed.
    static engine::Notification<> onChanged;
    // Element k stands for 10 to the power 3(k+1).
    static constexpr std::array<const char*, 20> suffixes{"k",   "M",   "B",   "T",   "Qd",  "Qi", "Sx",
                                                          "Sp",  "Oc",  "No",  "Dc",  "Ud",  "Dd", "Td",
                                                          "Qud", "Qid", "Sxd", "Spd", "Ocd", "Nod"};

    int coins = 0;  // the cached balance
    std::string coinsId = "Coin";
    engine::Ref<UIRefs> uiRefs;
    int increaseAmount = 10;
    int levelEndReward = 100;

    // The stored balance (0 when the key is missing).
    int GetCoins() const;
    void IncreaseCoins();
    void IncreaseGivenCoins(int amountToIncrease);
    void DecreaseCoins(int decreaseAmount);  // never refuses
    void AddBonus(int amountToAdd);
    // Set the balance (cache and store) without refreshing the label or raising onChanged.
    void Reset();
    void SaveLevelProgress(int coinsHere);

    // Rewards for controls bound in the scene. One of them credits per scene
    // load; a second call is logged and ignored.
    void AddLevelEndReward();
    void AddLevelEndRewardX3();
    void AddLevelEndBonusRewardSlider();
    // The bonus slider's multiplier for a value: 2 in (0, 0.25), 5 in
    // [0.25, 0.65), 7 in [0.65, 1], 1 otherwise.
    static int BonusMultiplier(float sliderValue);
    // After waitTime seconds, the flow controller loads the next level.
    void WaitThenLoadLevel(float waitTime);

    // Whether the live wallet's stored balance covers the cost (false without a wallet).
    static bool CanAfford(double cost);
    // The suffix of the largest magnitude the value reaches ("" below 1000 or when negative).
    static std::string GetSuffix(double value);
    // 1234 with 2 places -> "1.23k", 2.5 million with the symbol -> "$2.5M"
    // (the scaled value rounded halves to even, in the culture's shortest
    // form); below 1000, the whole number with group separators ("$950").
    static std::string Format(double value, double decimalPlaces, bool useSymbol);
    static std::string Format(double value, double decimalPlaces, bool useSymbol, const NumberCulture& culture);

    bool levelEndRewardCredited() const { return levelEndRewardCredited_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The common step of every credit and debit: cache, store, label, event.
    void Change(long long delta);
    void Store(int balance);
    void ShowBalance();
    UIRefs* refs();
    bool ClaimLevelEndReward(const char* which);
    engine::Routine LoadNextLevelAfter(float waitTime);

    bool levelEndRewardCredited_ = false;
};

}  // namespace game
