#pragma once
// What the three coin purchases (bonus, health, vehicle) share: a fixed
// price, the balance test against the stored wallet of the scene object
// "CurrencyManager", the debit, a purchase counter in the settings store
// (an integer created with 1), and the half-second "not enough coins" notice.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class UIRefs;

class CoinPurchase : public engine::Component {
public:
    int coinsRequired = 50;
    engine::Ref<UIRefs> uiRefs;

    // Shows the notice for 0.5 s.
    void ShowCoinsUnavailablity();

    // Whether the stored balance of the scene's wallet covers the price (false without a wallet).
    bool CanPay() const;

protected:
    // Debits the price when the balance covers it; otherwise shows the notice. True when paid.
    bool Charge();
    // The counter under `key`, creating it with 1.
    static int LoadCounter(const std::string& key);
    static void SaveCounter(const std::string& key, int value);
    // Adds 1 to the counter under `key`, stores it and answers it.
    static int IncrementCounter(const std::string& key);

private:
    engine::Routine NoticeRoutine();
};

}  // namespace game
