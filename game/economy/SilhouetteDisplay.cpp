/*
 * Picks which vehicle model is visible and announces the skin it should wear. RefreshVehicle asks
 * VehicleUnlockManager for the next vehicle, hides the models in displayModels, shows the matching
 * ones, and for a skin raises ShopManager::onChangeSkin.
 */
#include "game/economy/SilhouetteDisplay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/skins/ShopManager.h"

namespace game {

engine::Ref<SilhouetteDisplay> SilhouetteDisplay::instance;

namespace {
const bool registered = engine::RegisterStruct<SilhouetteDisplay::DisplayModel>("SilhouetteDisplayModel")
                            .Field("vehicle", &SilhouetteDisplay::DisplayModel::vehicle)
                            .Field("model", &SilhouetteDisplay::DisplayModel::model)
                            .Done() &&
                        engine::RegisterComponent<SilhouetteDisplay>("SilhouetteDisplay")
                            .Field("displayModels", &SilhouetteDisplay::displayModels)
                            .Done();
}  // namespace

void SilhouetteDisplay::Awake() { instance = this; }

void SilhouetteDisplay::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void SilhouetteDisplay::RefreshVehicle() {
    const VehicleUnlockManager::VehicleUnlock* next = VehicleUnlockManager::GetNextVehicle();
    // Hidden before next is tested, so that no model stays on screen once every vehicle is earned.
    for (const DisplayModel& entry : displayModels)
        if (entry.model) entry.model->SetActive(false);
    if (!next) {
        engine::Log::Warning("SilhouetteDisplay: every vehicle is earned; no model to show");
        return;
    }
    for (const DisplayModel& entry : displayModels)
        if (entry.model && entry.vehicle == next->ID) entry.model->SetActive(true);
    // The event comes after the model is switched on; a skin reference that resolves to nothing
    // raises no event.
    if (next->isSkin)
        if (const SkinManager::Skin* skin = next->skin.data()) ShopManager::onChangeSkin.Raise(*skin);
}

}  // namespace game
