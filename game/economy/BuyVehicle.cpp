/*
 * Sells the vehicles of a list in order and shows the one whose index is in the settings store.
 * Start and each purchase end in SetPlayerVehicle, which reads the stored index, switches the
 * objects and points the camera at the result. A purchase must therefore save the new index before
 * showing it.
 */
#include "game/economy/BuyVehicle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Transform.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/UIRefs.h"
#include "game/world/CameraFollow.h"
#include "game/world/FXManager.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<BuyVehicle>("BuyVehicle")
                            .Field("playerVehicle", &BuyVehicle::playerVehicle)
                            .Field("vehicleIncrement", &BuyVehicle::vehicleIncrement)
                            .Field("coinsRequired", &BuyVehicle::coinsRequired)
                            .Field("vehicleId", &BuyVehicle::vehicleId)
                            .Field("vehicleLevelId", &BuyVehicle::vehicleLevelId)
                            .Field("allVehicles", &BuyVehicle::allVehicles)
                            .Field("positionToPlayParticles", &BuyVehicle::positionToPlayParticles)
                            .Field("uiRefs", &BuyVehicle::uiRefs)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<BuyVehicle>("Buyvehicle", &BuyVehicle::Buyvehicle) &&
    engine::ui::RegisterAction<BuyVehicle>("RefreshTargets", &BuyVehicle::RefreshTargets) &&
    engine::ui::RegisterAction<BuyVehicle>("ShowCoinsUnavailablity", &BuyVehicle::ShowCoinsUnavailablity);
}  // namespace

void BuyVehicle::Start() {
    engine::SettingsStore& store = engine::Settings::Get();
    // The first run stores index 0, the first vehicle of the list.
    if (store.HasKey(vehicleId)) {
        playerVehicle = store.GetInt(vehicleId, 0);
    } else {
        playerVehicle = 0;
        SaveVehicleProgress();
    }
    LoadVehicleLevel();
    // Comes after the index is loaded or created, since the vehicle shown is picked from the
    // store.
    SetPlayerVehicle();
}

int BuyVehicle::GetVehicle() const { return engine::Settings::Get().GetInt(vehicleId, playerVehicle); }

void BuyVehicle::Buyvehicle() {
    const int next = GetVehicle() + vehicleIncrement;
    // The test for negatives comes first, so the cast to an unsigned type only sees values from 0
    // up. With three vehicles and index 2 stored, the next would be 3, which is refused before any
    // charge.
    if (next < 0 || static_cast<std::size_t>(next) >= allVehicles.size()) {
        engine::Log::Info("BuyVehicle: no vehicle after the one shown ({} in the list); nothing bought or charged",
                          allVehicles.size());
        return;
    }
    // Everything below changes stored progress, so it runs only once the price is paid.
    if (!Charge()) return;
    playerVehicle = next;
    SaveVehicleProgress();
    IncrementlevelNumber();
    LoadVehicleLevel();
    SetPlayerVehicle();
    // Needs SetPlayerVehicle to have run, as that sets the position the particles play at.
    PlayRespawnParticles();
}

void BuyVehicle::SetPlayerVehicle() {
    // An empty list would make the last index -1, and std::clamp requires its lower bound not to
    // exceed the upper one.
    if (allVehicles.empty()) {
        engine::Log::Warning("BuyVehicle: no vehicles to show");
        return;
    }
    const int stored = GetVehicle();
    const int last = static_cast<int>(allVehicles.size()) - 1;
    // With three vehicles, a stored 7 shows vehicle 2 and a stored -1 shows vehicle 0. The stored
    // index itself is not rewritten.
    const int shown = std::clamp(stored, 0, last);
    if (shown != stored)
        engine::Log::Warning("BuyVehicle: the stored vehicle {} is outside the {} vehicles; showing vehicle {}", stored,
                             allVehicles.size(), shown);
    // The others go off before the chosen one goes on, so the old and new vehicles are not active
    // together. Empty entries are skipped.
    for (std::size_t i = 0; i < allVehicles.size(); ++i)
        if (allVehicles[i] && static_cast<int>(i) != shown) allVehicles[i]->SetActive(false);
    if (engine::GameObject* vehicle = allVehicles[static_cast<std::size_t>(shown)].get()) {
        vehicle->SetActive(true);
        // Overwrites any value set through the registered field whenever a vehicle is shown.
        positionToPlayParticles = vehicle->transform().position();
    }
    // Done last, when the active vehicle is settled, so the camera picks its target from the new
    // state.
    RefreshTargets();
}

void BuyVehicle::RefreshTargets() {
    if (CameraFollow* camera = CameraFollow::instance.get()) camera->setTarget();
}

void BuyVehicle::PlayRespawnParticles() {
    if (FXManager* fx = FXManager::instance.get()) fx->PlayRespawnParticles(positionToPlayParticles);
}

void BuyVehicle::SaveVehicleProgress() { engine::Settings::Get().SetInt(vehicleId, playerVehicle); }

void BuyVehicle::SaveVehicleLevel() { SaveCounter(vehicleLevelId, playerVehicleLevel); }

void BuyVehicle::LoadVehicleLevel() { playerVehicleLevel = LoadCounter(vehicleLevelId); }

void BuyVehicle::IncrementlevelNumber() { playerVehicleLevel = IncrementCounter(vehicleLevelId); }

}  // namespace game
