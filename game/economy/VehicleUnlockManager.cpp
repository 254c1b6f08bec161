/*
 * Tracks how far each vehicle in an ordered list is filled and turns a full one into a gifted
 * skin. Play counts live in the settings store, while the list belongs to the component that Awake
 * puts in the shared instance, so the static lookups return nullptr while no manager is set. Start
 * compares the stored counts with the state of the skins and settles what differs. A
 * VehicleReference resolves through GetData and remembers an index, which it checks again before
 * using it.
 */
#include "game/economy/VehicleUnlockManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "game/skins/ShopManager.h"

namespace game {

engine::Ref<VehicleUnlockManager> VehicleUnlockManager::instance;

namespace {
using VehicleUnlock = VehicleUnlockManager::VehicleUnlock;

// Initialising this constant performs the registrations in order; the && chain skips the later
// ones when an earlier one yields false.
const bool registered = engine::RegisterStruct<VehicleUnlockManager::VehicleReference>("VehicleReference")
                            .Field("id", &VehicleUnlockManager::VehicleReference::id)
                            .Done() &&
                        engine::RegisterStruct<VehicleUnlock>("VehicleUnlock")
                            .Field("ID", &VehicleUnlock::ID)
                            .Field("isSkin", &VehicleUnlock::isSkin)
                            .Field("skin", &VehicleUnlock::skin)
                            .Field("playsToFill", &VehicleUnlock::playsToFill)
                            .Done() &&
                        engine::RegisterComponent<VehicleUnlockManager>("VehicleUnlockManager")
                            .Field("vehicles", &VehicleUnlockManager::vehicles)
                            .Done();

std::vector<VehicleUnlock>* Vehicles() {
    VehicleUnlockManager* manager = VehicleUnlockManager::instance.get();
    return manager ? &manager->vehicles : nullptr;
}
}  // namespace

int VehicleUnlock::currentPlays() const { return engine::Settings::Get().GetInt(PlaysKey(), 0); }
void VehicleUnlock::SetCurrentPlays(int plays) const { engine::Settings::Get().SetInt(PlaysKey(), plays); }
// A vehicle with playsToFill of 0 counts as unlocked with nothing stored, since the count defaults
// to 0 and 0 >= 0.
bool VehicleUnlock::isUnlocked() const { return currentPlays() >= playsToFill; }

float VehicleUnlock::unlockDT() const {
    if (playsToFill <= 0) return 1.0f;  // nothing to fill: full, not a division by zero
    // The casts keep the fraction: 3 plays of 4 give 0.75, where integer division would give 0.
    return static_cast<float>(currentPlays()) / static_cast<float>(playsToFill);
}

void VehicleUnlock::SetSkin() const {
    engine::Log::Info("Setting Skin");
    SkinManager::Skin* reward = skin.data();
    if (!reward) {
        engine::Log::Error("VehicleUnlockManager: vehicle {} rewards the skin {}, which is not in the catalogue", ID,
                           skin.id);
        return;
    }
    // The gift comes before the notification, so handlers of onChangeSkin run after the skin has
    // been given.
    reward->GiftSkin();
    ShopManager::onChangeSkin.Raise(*reward);
}

void VehicleUnlockManager::Awake() { instance = this; }

void VehicleUnlockManager::OnDestroy() {
    // Another manager's Awake may already have replaced the instance; that newer one must stay.
    if (instance.get() == this) instance = nullptr;
}

void VehicleUnlockManager::Start() {
    for (const VehicleUnlock& vehicle : vehicles) {
        if (!vehicle.isSkin) continue;
        const SkinManager::Skin* reward = vehicle.skin.data();
        if (!reward || reward->isUnlocked()) continue;
        if (vehicle.isUnlocked()) {
            // Filled, but the process ended before it was handed over: hand it over now, as the screen does.
            engine::Log::Info("VehicleUnlockManager: vehicle {} was filled but not handed over; handing it over",
                              vehicle.ID);
            vehicle.SetSkin();
            reward->ForceSkinActive();
        } else {
            // Still locked and not full, say 3 plays of 5: the gifted mark is cleared so that it
            // agrees with the count.
            reward->SetHasBeenGifted(false);
        }
    }
}

VehicleUnlock* VehicleUnlockManager::GetNextVehicle() {
    std::vector<VehicleUnlock>* list = Vehicles();
    if (!list) return nullptr;
    const auto it = std::find_if(list->begin(), list->end(), [](const VehicleUnlock& v) { return !v.isUnlocked(); });
    // The pointer goes into the manager's own vector, so growing or reordering that list makes it
    // stale.
    return it == list->end() ? nullptr : &*it;
}

VehicleUnlock* VehicleUnlockManager::GetData(std::string_view id) {
    std::vector<VehicleUnlock>* list = Vehicles();
    if (!list) return nullptr;
    const auto it = std::find_if(list->begin(), list->end(), [&](const VehicleUnlock& v) { return v.ID == id; });
    return it == list->end() ? nullptr : &*it;
}

VehicleUnlock* VehicleUnlockManager::VehicleReference::data() const {
    const std::string_view key = id.empty() ? std::string_view("NONE") : std::string_view(id);
    if (VehicleUnlockManager* manager = cachedIn_.get()) {
        // The remembered index counts only while the same manager is current, the index is in
        // range and the ID there still matches. A changed id, a reordered list or a new manager
        // falls through to a fresh search.
        if (manager == instance.get() && cachedIndex_ < manager->vehicles.size() &&
            manager->vehicles[cachedIndex_].ID == key)
            return &manager->vehicles[cachedIndex_];
    }
    cachedIn_ = nullptr;
    VehicleUnlock* found = GetData(key);
    if (!found) return nullptr;
    cachedIn_ = instance;
    // Subtracting the start of the vector gives the position, so the third entry stores 2. An
    // index, unlike a pointer, survives a reallocation of the list.
    cachedIndex_ = static_cast<std::size_t>(found - instance->vehicles.data());
    return found;
}

}  // namespace game
