/*
 * Turns a trigger contact with a tagged object into one wallet credit: OnTriggerEnter passes the
 * touched collider's object to Collect, which checks it, starts the coin flight, pays, and
 * switches the object off.
 */
#include "game/economy/CollectableCollection.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/economy/CoinsManager.h"
#include "game/world/C_HapticTouch.h"
#include "game/world/FXManager.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<CollectableCollection>("CollectableCollection")
                            .Field("collectableTag", &CollectableCollection::collectableTag)
                            .Done();
}

void CollectableCollection::OnTriggerEnter(engine::Collider& other) { Collect(other.gameObject()); }

void CollectableCollection::Collect(engine::GameObject& pickup) {
    // A pickup already taken (touched again, or by a second collider of the vehicle this step) is inactive.
    if (!pickup.CompareTag(collectableTag) || !pickup.activeInHierarchy()) return;
    if (FXManager* fx = FXManager::instance.get()) fx->TransferCoinFromEnemyToCanvas(&pickup);
    if (CoinsManager* wallet = CoinsManager::instance.get())
        wallet->IncreaseCoins();
    else
        engine::Log::Error("CollectableCollection: no wallet (CoinsManager) in the scene; the coin is not counted");
    // This is what makes the check at the top reject a second touch. It runs without a wallet too,
    // so the pickup disappears even when no coin was counted.
    pickup.SetActive(false);
    PlayCoinsCollectionAudio();
    C_HapticTouch::LightVibration();
}

}  // namespace game
