/*
 * Keeps the bought health in the settings store and copies it, rounded, to the vehicle's
 * PlayerReferences, after which the TruckEvents take it as their start. Buying, IncreaseHealth and
 * the delayed first save all follow that path: set playerHealth, save it, then SetPlayerHeath,
 * which reads the store back. The revive is different: it writes a fixed health to the vehicle and
 * leaves the store alone.
 */
#include "game/economy/BuyHealth.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/HalfToEven.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/vehicle/TruckEvents.h"
#include "game/world/CameraFollow.h"

namespace game {

engine::Ref<BuyHealth> BuyHealth::instance;

namespace {
const bool registered = engine::RegisterComponent<BuyHealth>("BuyHealth")
                            .Field("playerHealth", &BuyHealth::playerHealth)
                            .Field("healthIncrement", &BuyHealth::healthIncrement)
                            .Field("coinsRequired", &BuyHealth::coinsRequired)
                            .Field("healthId", &BuyHealth::healthId)
                            .Field("healthLevelId", &BuyHealth::healthLevelId)
                            .Field("uiRefs", &BuyHealth::uiRefs)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<BuyHealth>("Buyhealth", &BuyHealth::Buyhealth) &&
    engine::ui::RegisterAction<BuyHealth>("IncreaseHealth", &BuyHealth::IncreaseHealth) &&
    engine::ui::RegisterAction<BuyHealth>("ResetPlayerHealth", &BuyHealth::ResetPlayerHealth) &&
    engine::ui::RegisterAction<BuyHealth>("ShowCoinsUnavailablity", &BuyHealth::ShowCoinsUnavailablity);

constexpr float kIncreaseHealthStep = 10;
constexpr int kVehicleDefaultHealth = 3;  // what a vehicle's references start with

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Rounded(float health) { return static_cast<int>(RoundHalfToEven(health)); }
}  // namespace

void BuyHealth::Awake() {
    instance = this;
    // A vehicle that is already there (created before this object) takes the stored health now.
    if (StoredHealth() && PlayerReferences::instance) SetPlayerHeath();
}

void BuyHealth::OnDestroy() {
    // Clears the pointer only if it still names this object, so another instance that has
    // registered since stays in place.
    if (instance.get() == this) instance = nullptr;
}

void BuyHealth::Start() {
    engine::SettingsStore& store = engine::Settings::Get();
    // With nothing stored, playerHealth keeps its field value until the routine or a purchase sets
    // it.
    if (store.HasKey(healthId))
        playerHealth = store.GetFloat(healthId, playerHealth);
    else
        StartCoroutine(StoreFirstHealth());
    LoadHealthLevel();
}

engine::Routine BuyHealth::StoreFirstHealth() {
    co_await engine::Wait(kFirstHealthDelay);
    // A purchase in the meantime has stored a health already.
    if (engine::Settings::Get().HasKey(healthId)) co_return;
    // Looked up after the wait, so a vehicle that appears during the delay still counts.
    const PlayerReferences* player = PlayerReferences::instance.get();
    if (!player) {
        engine::Log::Warning("BuyHealth: no vehicle to take the first health from; it is taken at the first purchase");
        co_return;
    }
    playerHealth = static_cast<float>(player->playerHealth);
    // The save must come before SetPlayerHeath, which takes its value from the store.
    SaveHealthProgress();
    SetPlayerHeath();
}

std::optional<int> BuyHealth::StoredHealth() const {
    const engine::SettingsStore& store = engine::Settings::Get();
    // An empty answer means no key at all, so a stored 0 still counts as a stored health.
    if (!store.HasKey(healthId)) return std::nullopt;
    return Rounded(store.GetFloat(healthId, playerHealth));
}

// Tries the store, then the vehicle, then the default, so a purchase has a starting value even
// with no vehicle present. The result is not rounded.
float BuyHealth::CurrentHealth() const {
    const engine::SettingsStore& store = engine::Settings::Get();
    if (store.HasKey(healthId)) return store.GetFloat(healthId, playerHealth);
    if (const PlayerReferences* player = PlayerReferences::instance.get())
        return static_cast<float>(player->playerHealth);
    return static_cast<float>(kVehicleDefaultHealth);
}

void BuyHealth::Buyhealth() {
    const float from = CurrentHealth();
    // Tested before Charge so that a refusal costs nothing. With an increment of 1, a health of 4
    // may go to exactly 5, while 4.5 would reach 5.5 and is refused.
    if (from + healthIncrement > static_cast<float>(kMostHealth)) {
        engine::Log::Info("BuyHealth: the health is at {} of {} hearts; nothing bought or charged", from, kMostHealth);
        return;
    }
    if (!Charge()) return;
    // Uses the health read before the charge, the same value that passed the limit test.
    playerHealth = from + healthIncrement;
    SaveHealthProgress();
    IncrementlevelNumber();
    LoadHealthLevel();
    SetPlayerHeath();
}

void BuyHealth::IncreaseHealth() {
    // Rounds before adding: a stored 2.5 becomes 2, then 12.
    playerHealth = static_cast<float>(Rounded(CurrentHealth())) + kIncreaseHealthStep;
    SaveHealthProgress();
    SetPlayerHeath();
}

int BuyHealth::GetHealth_FromPP() { return Rounded(CurrentHealth()); }

void BuyHealth::SetPlayerHeath() {
    PlayerReferences* player = PlayerReferences::instance.get();
    if (!player) {
        engine::Log::Warning("BuyHealth: no vehicle to give the health to");
        return;
    }
    // The vehicle's health is set before the loop because SetInitialPower takes its start value
    // from it.
    player->playerHealth = GetHealth_FromPP();
    for (TruckEvents* events : world().FindObjectsOfType<TruckEvents>(true)) events->SetInitialPower();
}

// Runs the revive in steps that do not depend on each other: a missing UI manager or camera is
// logged and the rest still runs.
void BuyHealth::ResetPlayerHealth() {
    if (UIManager* ui = UIManager::instance.get())
        ui->StartGame(true);
    else
        engine::Log::Error("BuyHealth: no UIManager in the scene to restart play");

    if (CameraFollow* camera = CameraFollow::instance.get()) {
        // Takes the camera off whatever it is parented to before it gets its target and is enabled
        // again.
        camera->transform().SetParent(nullptr, true);
        camera->setTarget();
        camera->SetEnabled(true);
    } else {
        engine::Log::Warning("BuyHealth: no CameraFollow in the scene");
    }

    PlayerReferences* player = PlayerReferences::instance.get();
    // Goes to the vehicle only; the bought health in the store is unchanged. It is set ahead of
    // the SetInitialPower calls below, so they start from the revived value.
    if (player) player->playerHealth = kReviveHealth;

    // Started, not toggled: a toggle after the fail's own toggle could leave the engine off.
    engine::vehicle::VehicleController* controller = engine::vehicle::PlayerVehicle::Active();
    // Without an active controller, searches from the root of the vehicle's hierarchy, as the
    // references may sit on a child.
    if (!controller && player)
        controller = engine::vehicle::PlayerVehicle::FindController(player->transform().root().gameObject());
    if (controller) controller->StartEngine();

    // Releasing the vehicle also lets this run end again (by a win or a fail).
    for (TruckEvents* events : world().FindObjectsOfType<TruckEvents>(true)) {
        events->DisablePlayer(true, 0);
        events->SetInitialPower();
    }
}

void BuyHealth::SaveHealthProgress() { engine::Settings::Get().SetFloat(healthId, playerHealth); }

void BuyHealth::SaveHealthLevel() { SaveCounter(healthLevelId, playerHealthLevel); }

void BuyHealth::LoadHealthLevel() { playerHealthLevel = LoadCounter(healthLevelId); }

void BuyHealth::IncrementlevelNumber() { playerHealthLevel = IncrementCounter(healthLevelId); }

}  // namespace game
