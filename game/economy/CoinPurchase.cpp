/*
 * Handles payment for the purchase components: Charge checks the balance, then either debits the
 * wallet or shows a short notice. The wallet is looked up by object name on each use and not
 * cached. Counters are plain integers in the settings store under the caller's key.
 */
#include "game/economy/CoinPurchase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "game/economy/CoinsManager.h"
#include "game/level/UIRefs.h"

namespace game {

namespace {
constexpr float kNoticeSeconds = 0.5f;

// The wallet the purchases pay from: the one on the scene object "CurrencyManager".
CoinsManager* SceneWallet(const engine::World& world) {
    engine::GameObject* holder = world.Find("CurrencyManager");
    CoinsManager* wallet = holder ? holder->GetComponent<CoinsManager>() : nullptr;
    if (!wallet) engine::Log::Error("Coin purchase: no CoinsManager on a scene object named \"CurrencyManager\"");
    return wallet;
}
}  // namespace

bool CoinPurchase::CanPay() const {
    const CoinsManager* wallet = SceneWallet(world());
    // Reads the balance from the store under the wallet's own key; a missing key counts as 0, and
    // a balance equal to the price is enough.
    return wallet && engine::Settings::Get().GetInt(wallet->coinsId, 0) >= coinsRequired;
}

bool CoinPurchase::Charge() {
    if (!CanPay()) {
        ShowCoinsUnavailablity();
        return false;
    }
    // CanPay has just found a wallet, so the pointer is used without a test.
    SceneWallet(world())->DecreaseCoins(coinsRequired);
    return true;
}

int CoinPurchase::LoadCounter(const std::string& key) {
    engine::SettingsStore& store = engine::Settings::Get();
    if (!store.HasKey(key)) store.SetInt(key, 1);
    return store.GetInt(key, 1);
}

void CoinPurchase::SaveCounter(const std::string& key, int value) { engine::Settings::Get().SetInt(key, value); }

int CoinPurchase::IncrementCounter(const std::string& key) {
    // A missing counter is created as 1 first, so the first increment gives 2.
    const int next = LoadCounter(key) + 1;
    SaveCounter(key, next);
    return next;
}

void CoinPurchase::ShowCoinsUnavailablity() {
    if (!gameObject().activeInHierarchy()) {
        engine::Log::Warning("{}: not enough coins (the notice needs an active object)", typeName());
        return;
    }
    StartCoroutine(NoticeRoutine());
}

engine::Routine CoinPurchase::NoticeRoutine() {
    // Looked up once and kept for later notices.
    if (!uiRefs) uiRefs = UIRefs::Find();
    engine::Ref<engine::GameObject> notice;
    if (uiRefs && uiRefs->coinsUnavailableText) notice = &uiRefs->coinsUnavailableText->gameObject();
    if (!notice) {
        engine::Log::Warning("{}: not enough coins, and no notice (UIRefs.coinsUnavailableText) to show it",
                             typeName());
        co_return;
    }
    notice->SetActive(true);
    co_await engine::Wait(kNoticeSeconds);
    // Tested again because the object may have gone during the wait.
    if (notice) notice->SetActive(false);
}

}  // namespace game
