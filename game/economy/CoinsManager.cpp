/*
 * Holds a whole-number coin balance as a cached field backed by the settings store, pays rewards
 * into it, and turns large amounts into short text. Start loads the stored balance; from then on
 * credits and debits meet in Change, which limits the sum, stores it, redraws the label and raises
 * onChanged. The three level-end rewards first pass ClaimLevelEndReward, whose one flag they
 * share. CanAfford reads the store through the live instance, while the formatting functions are
 * static and need no wallet.
 */
#include "game/economy/CoinsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/level/HalfToEven.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/world/FXManager.h"
#include "game/world/SliderFill.h"

namespace game {

engine::Ref<CoinsManager> CoinsManager::instance;
engine::Notification<> CoinsManager::onChanged;

namespace {
const bool registered = engine::RegisterComponent<CoinsManager>("CoinsManager")
                            .Field("coins", &CoinsManager::coins)
                            .Field("coinsId", &CoinsManager::coinsId)
                            .Field("uiRefs", &CoinsManager::uiRefs)
                            .Field("increaseAmount", &CoinsManager::increaseAmount)
                            .Field("levelEndReward", &CoinsManager::levelEndReward)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<CoinsManager>("IncreaseCoins", &CoinsManager::IncreaseCoins) &&
    engine::ui::RegisterAction<CoinsManager>("IncreaseGivenCoins", &CoinsManager::IncreaseGivenCoins) &&
    engine::ui::RegisterAction<CoinsManager>("DecreaseCoins", &CoinsManager::DecreaseCoins) &&
    engine::ui::RegisterAction<CoinsManager>("AddBonus", &CoinsManager::AddBonus) &&
    engine::ui::RegisterAction<CoinsManager>("Reset", &CoinsManager::Reset) &&
    engine::ui::RegisterAction<CoinsManager>("SaveLevelProgress", &CoinsManager::SaveLevelProgress) &&
    engine::ui::RegisterAction<CoinsManager>("AddLevelEndReward", &CoinsManager::AddLevelEndReward) &&
    engine::ui::RegisterAction<CoinsManager>("AddLevelEndRewardX3", &CoinsManager::AddLevelEndRewardX3) &&
    engine::ui::RegisterAction<CoinsManager>("AddLevelEndBonusRewardSlider",
                                             &CoinsManager::AddLevelEndBonusRewardSlider) &&
    engine::ui::RegisterAction<CoinsManager>("WaitThenLoadLevel", &CoinsManager::WaitThenLoadLevel);

// Element k is the divisor for suffixes[k], so both lists must grow together and in the same
// order. A suffix added without its magnitude would leave a trailing 0 here; a positive value
// divided by it is infinite, and SuffixIndex would then pick that suffix.
constexpr std::array<double, CoinsManager::suffixes.size()> kMagnitudes{1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21,
                                                                        1e24, 1e27, 1e30, 1e33, 1e36, 1e39, 1e42,
                                                                        1e45, 1e48, 1e51, 1e54, 1e57, 1e60};

// The largest k with value / 10^(3(k+1)) >= 1, or -1.
int SuffixIndex(double value) {
    // Searching from the largest magnitude down makes the first hit the right one: 1,500,000 fails
    // at 1e9, gives 1.5 at 1e6 and returns 1, the index of "M". Negative values and NaN fail each
    // test and end at -1.
    for (int k = static_cast<int>(kMagnitudes.size()) - 1; k >= 0; --k)
        if (value / kMagnitudes[static_cast<size_t>(k)] >= 1) return k;
    return -1;
}

// Flies the reward's coins to a UI target; a missing target only loses the effect.
void FlyRewardCoins(engine::Ref<engine::GameObject> FXManager::*target, const char* missingMessage) {
    FXManager* fx = FXManager::instance.get();
    engine::GameObject* to = fx ? (fx->*target).get() : nullptr;
    if (!to) {
        engine::Log::Error("{}", missingMessage);
        return;
    }
    fx->transferCoinFromEnemyToCanvas(to);
}
}  // namespace

void CoinsManager::Awake() { instance = this; }

void CoinsManager::OnDestroy() {
    // A newer wallet may already have taken the slot in its own Awake, so an old one clears it
    // only while it still holds it.
    if (instance.get() == this) instance = nullptr;
}

void CoinsManager::Start() {
    engine::SettingsStore& store = engine::Settings::Get();
    if (store.HasKey(coinsId)) {
        coins = store.GetInt(coinsId, 0);
    } else {
        coins = 0;
        Store(0);
    }
    // onChanged is not raised on loading; a display other than this label must read the opening
    // balance itself.
    ShowBalance();
}

UIRefs* CoinsManager::refs() {
    // The search runs only while the field is empty, and a failed one is repeated at the next
    // call.
    if (!uiRefs) uiRefs = UIRefs::Find();
    return uiRefs.get();
}

int CoinsManager::GetCoins() const { return engine::Settings::Get().GetInt(coinsId, 0); }

void CoinsManager::Store(int balance) {
    if (!engine::Settings::Get().SetInt(coinsId, balance))
        engine::Log::Error("CoinsManager: the balance {} could not be stored under \"{}\"", balance, coinsId);
}

void CoinsManager::ShowBalance() {
    UIRefs* r = refs();
    if (r && r->coinsText) r->coinsText->text = std::to_string(coins);
}

// Taking the change as 64 bits lets the sum pass the int limits before it is clamped:
// 2,147,483,640 plus 10 ends at 2,147,483,647.
void CoinsManager::Change(long long delta) {
    // Kept within the stored 32-bit range instead of overflowing.
    const long long next = std::clamp<long long>(static_cast<long long>(coins) + delta, INT_MIN, INT_MAX);
    coins = static_cast<int>(next);
    Store(coins);
    ShowBalance();
    onChanged.Raise();
}

void CoinsManager::IncreaseCoins() { Change(increaseAmount); }
void CoinsManager::IncreaseGivenCoins(int amountToIncrease) { Change(amountToIncrease); }
// Widened before the sign is turned, because the negative of INT_MIN does not fit in an int.
void CoinsManager::DecreaseCoins(int decreaseAmount) { Change(-static_cast<long long>(decreaseAmount)); }
void CoinsManager::AddBonus(int amountToAdd) { IncreaseGivenCoins(amountToAdd); }

void CoinsManager::Reset() {
    coins = 0;
    Store(coins);
}

void CoinsManager::SaveLevelProgress(int coinsHere) {
    // The cache follows the store, so the next credit starts from this balance.
    coins = coinsHere;
    Store(coins);
}

// The flag is set before anything is paid and is not cleared in this class, so whichever of the
// three rewards comes first shuts out the other two.
bool CoinsManager::ClaimLevelEndReward(const char* which) {
    if (levelEndRewardCredited_) {
        engine::Log::Warning("CoinsManager: {} ignored, this level's end reward was already credited", which);
        return false;
    }
    levelEndRewardCredited_ = true;
    return true;
}

void CoinsManager::AddLevelEndReward() {
    if (!ClaimLevelEndReward("AddLevelEndReward")) return;
    IncreaseGivenCoins(levelEndReward);
    FlyRewardCoins(&FXManager::uiLevelEndCoinPOsition, "uiLevelEndCoinPosition is null!");
}

void CoinsManager::AddLevelEndRewardX3() {
    if (!ClaimLevelEndReward("AddLevelEndRewardX3")) return;
    IncreaseGivenCoins(3 * levelEndReward);
    FlyRewardCoins(&FXManager::uiRewardCoinPosition, "uiLevelEndRewardCoinPosition is null!");
}

int CoinsManager::BonusMultiplier(float v) {
    if (v > 0 && v < 0.25f) return 2;
    if (v >= 0.25f && v < 0.65f) return 5;
    if (v >= 0.65f && v <= 1) return 7;
    // 0 lands here, which lets AddLevelEndBonusRewardSlider pay the plain reward when it finds no
    // slider.
    return 1;
}

void CoinsManager::AddLevelEndBonusRewardSlider() {
    if (!ClaimLevelEndReward("AddLevelEndBonusRewardSlider")) return;
    UIRefs* r = refs();
    engine::ui::Slider* slider = r ? r->slider.get() : nullptr;
    float value = 0;
    if (slider) {
        if (SliderFill* fill = slider->GetComponent<SliderFill>()) fill->SetEnabled(false);
        value = slider->value();
    } else {
        engine::Log::Error("CoinsManager: no bonus slider in UIRefs; the reward is paid once");
    }
    // With the default reward of 100, a slider at 0.5 pays 500 and one at 0.8 pays 700.
    IncreaseGivenCoins(levelEndReward * BonusMultiplier(value));
}

void CoinsManager::WaitThenLoadLevel(float waitTime) { StartCoroutine(LoadNextLevelAfter(waitTime)); }

engine::Routine CoinsManager::LoadNextLevelAfter(float waitTime) {
    co_await engine::Wait(waitTime);
    // Looked up after the wait, since the manager may have been replaced or destroyed in the
    // meantime.
    if (UIManager* flow = UIManager::instance.get())
        flow->LoadNextLevel();
    else
        engine::Log::Error("CoinsManager: no UIManager to load the next level");
}

bool CoinsManager::CanAfford(double cost) {
    CoinsManager* wallet = instance.get();
    if (!wallet) {
        engine::Log::Warning("CoinsManager: no wallet in the scene, so nothing is affordable");
        return false;
    }
    // An int converts to double exactly, so a balance of 50 covers a cost of 50 but not 50.5.
    return static_cast<double>(wallet->GetCoins()) >= cost;
}

std::string CoinsManager::GetSuffix(double value) {
    const int k = SuffixIndex(value);
    return k < 0 ? std::string() : suffixes[static_cast<size_t>(k)];
}

std::string CoinsManager::Format(double value, double decimalPlaces, bool useSymbol) {
    return Format(value, decimalPlaces, useSymbol, NumberCulture::Current());
}

std::string CoinsManager::Format(double value, double decimalPlaces, bool useSymbol, const NumberCulture& culture) {
    std::string out = useSymbol ? "$" : "";
    const int k = SuffixIndex(value);
    if (k < 0) return out + culture.Grouped(value);
    const double places = std::pow(10.0, decimalPlaces);
    // Rounding works on the value scaled so that the wanted decimals are whole: 1250 with 1 place
    // becomes 1250 / (1000 / 10) = 12.5, rounds to the even 12, and is written 12 / 10 = "1.2k".
    const double scaled = RoundHalfToEven(value / (kMagnitudes[static_cast<size_t>(k)] / places));
    return out + culture.Shortest(scaled / places) + suffixes[static_cast<size_t>(k)];
}

}  // namespace game
