/*
 * Sells steps of a float bonus for coins and keeps the bonus and a purchase counter in the
 * settings store. Start creates whatever is missing there, and a purchase charges first, then
 * stores the new bonus and raises the counter. The public fields mirror the stored values.
 */
#include "game/economy/BuyBonus.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/UIRefs.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<BuyBonus>("BuyBonus")
                            .Field("playerBonus", &BuyBonus::playerBonus)
                            .Field("bonusIncrement", &BuyBonus::bonusIncrement)
                            .Field("coinsRequired", &BuyBonus::coinsRequired)
                            .Field("bonusId", &BuyBonus::bonusId)
                            .Field("bonusLevelId", &BuyBonus::bonusLevelId)
                            .Field("uiRefs", &BuyBonus::uiRefs)
                            .Done();
const bool actions = engine::ui::RegisterAction<BuyBonus>("Buybonus", &BuyBonus::Buybonus) &&
                     engine::ui::RegisterAction<BuyBonus>("ShowCoinsUnavailablity", &BuyBonus::ShowCoinsUnavailablity);
}  // namespace

void BuyBonus::Start() {
    engine::SettingsStore& store = engine::Settings::Get();
    // The first run writes 1, so later reads find a key.
    if (store.HasKey(bonusId)) {
        playerBonus = store.GetFloat(bonusId, 1);
    } else {
        playerBonus = 1;
        SaveBonusProgress();
    }
    LoadBonusLevel();
}

void BuyBonus::Buybonus() {
    // A refused charge leaves both the bonus and the counter as they were.
    if (!Charge()) return;
    // Adds to the stored bonus, not to the field: a stored 3 with an increment of 1 becomes 4.
    playerBonus = GetBonus() + bonusIncrement;
    SaveBonusProgress();
    IncrementlevelNumber();
    LoadBonusLevel();
}

// The field serves only as the fallback while nothing is stored.
float BuyBonus::GetBonus() const { return engine::Settings::Get().GetFloat(bonusId, playerBonus); }

void BuyBonus::SaveBonusProgress() { engine::Settings::Get().SetFloat(bonusId, playerBonus); }

void BuyBonus::SaveBonusLevel() { SaveCounter(bonusLevelId, playerBonusLevel); }

void BuyBonus::LoadBonusLevel() { playerBonusLevel = LoadCounter(bonusLevelId); }

void BuyBonus::IncrementlevelNumber() { playerBonusLevel = IncrementCounter(bonusLevelId); }

}  // namespace game
