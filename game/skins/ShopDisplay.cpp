/*
 * Matches the shop's model to the player's vehicle by hiding each listed model and then showing
 * those whose entry names that vehicle type.
 */
#include "game/skins/ShopDisplay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/PlayerReferences.h"

namespace game {

namespace {
const bool registered =
    engine::RegisterStruct<ShopDisplay::TruckData>("TruckData")
        .Field("truck", &ShopDisplay::TruckData::truck)
        .Field("model", &ShopDisplay::TruckData::model)
        .Done() &&
    engine::RegisterComponent<ShopDisplay>("ShopDisplay").Field("truckData", &ShopDisplay::truckData).Done();
const bool actions = engine::ui::RegisterAction<ShopDisplay>("Refresh", &ShopDisplay::Refresh);
}  // namespace

void ShopDisplay::Refresh() {
    const PlayerReferences* player = PlayerReferences::instance.get();
    if (!player) engine::Log::Warning("ShopDisplay: no player vehicle in the level; every model is hidden");
    // Hidden first, so a model shared by several vehicle types shows for any of them.
    for (const TruckData& entry : truckData)
        if (entry.model) entry.model->SetActive(false);
    // The check waits until the models are hidden, so a level without a player shows none of them.
    if (!player) return;
    // If two entries share a model and the player drives the first one's type, a single pass would
    // show it and then hide it at the second entry.
    for (const TruckData& entry : truckData)
        if (entry.model && entry.truck == player->truckType) entry.model->SetActive(true);
}

}  // namespace game
