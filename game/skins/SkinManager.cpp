/*
 * Holds the scene's skin catalogue and finds skins in it by type or by ID. Awake publishes the
 * manager and sorts the lists, and Start then resets the gifts still to be given. References look
 * skins up through the live instance and keep a position instead of a pointer, which lets them
 * notice a rebuilt or reordered catalogue. The choice of active skin is kept in the settings as an
 * ID.
 */
#include "game/skins/SkinManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace game {

engine::Ref<SkinManager> SkinManager::instance;

namespace {
using Skin = SkinManager::Skin;

const bool registered =
    engine::RegisterStruct<Skin>("Skin")
        .Field("ID", &Skin::ID)
        .Field("skinType", &Skin::skinType)
        .Field("isGift", &Skin::isGift)
        .Field("isFlag", &Skin::isFlag)
        .Field("isHat", &Skin::isHat)
        .Field("icon", &Skin::icon)
        .Field("posOffset", &Skin::posOffset)
        .Field("rotationOffset", &Skin::rotationOffset)
        .Field("material", &Skin::material)
        .Field("colorSrpite", &Skin::colorSrpite)
        .Field("unlockMethod", &Skin::unlockMethod)
        .Field("value", &Skin::value)
        .Field("specialAbility", &Skin::specialAbility)
        .Field("modifierAmount", &Skin::modifierAmount)
        .Field("abilityDescription", &Skin::abilityDescription)
        .Done() &&
    engine::RegisterStruct<SkinManager::SkinReference>("SkinReference")
        .Field("id", &SkinManager::SkinReference::id)
        .Done() &&
    engine::RegisterStruct<SkinManager::skinnedObject>("skinnedObject")
        .Field("type", &SkinManager::skinnedObject::type)
        .Field("defaultSkin", &SkinManager::skinnedObject::defaultSkin)
        .Field("skins", &SkinManager::skinnedObject::skins)
        .Done() &&
    engine::RegisterComponent<SkinManager>("SkinManager").Field("skinnedObjects", &SkinManager::skinnedObjects).Done();

constexpr std::size_t kSkinnedObjects = 2;
}  // namespace

// The names are part of the settings keys, so changing one would cut players off from what they
// have stored under it. A value outside the table gives "UNKNOWN".
const char* SkinManager::TypeName(SkinType type) {
    for (const auto& [name, value] : EnumEntries(type))
        if (value == type) return name;
    return "UNKNOWN";
}

void SkinManager::Awake() {
    instance = this;
    // Too few skinned objects is logged but does not stop the sort, which covers those present.
    // The order follows the enum's numbers: COINS (0), ADS (1), ONBOARDING (3), DAILY_REWARD (4).
    if (skinnedObjects.size() < kSkinnedObjects)
        engine::Log::Error("SkinManager: the catalogue needs two skinned objects (paint and accessories), it has {}",
                           skinnedObjects.size());
    // The shop lists skins in this order.
    for (std::size_t i = 0; i < std::min(kSkinnedObjects, skinnedObjects.size()); ++i)
        std::stable_sort(skinnedObjects[i].skins.begin(), skinnedObjects[i].skins.end(),
                         [](const Skin& a, const Skin& b) { return a.unlockMethod < b.unlockMethod; });
}

void SkinManager::Start() {
    // An accessory gift not yet owned is pending again (to be given by its tier or vehicle).
    if (skinnedObjects.size() < kSkinnedObjects) return;
    // Index 1 is taken to be the accessories, whatever its type field says, so the authored order
    // of the skinned objects matters. Gifts already owned keep their flag.
    for (const Skin& skin : skinnedObjects[1].skins)
        if (skin.isGift && !skin.isUnlocked()) skin.SetHasBeenGifted(false);
}

void SkinManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

SkinManager::skinnedObject* SkinManager::GetSkinnedObject(int ID) {
    SkinManager* manager = instance.get();
    if (!manager) return nullptr;
    for (skinnedObject& object : manager->skinnedObjects)
        if (static_cast<int>(object.type) == ID) return &object;
    return nullptr;
}

// The two outputs are written only on a match; when nothing is found they keep the caller's
// values. The search goes on after a match: an ID held by objects 0 and 1 gives object 1.
bool SkinManager::Locate(std::string_view id, std::size_t& object, std::size_t& skin) const {
    bool found = false;
    for (std::size_t o = 0; o < skinnedObjects.size(); ++o) {
        const std::vector<Skin>& skins = skinnedObjects[o].skins;
        const auto it = std::find_if(skins.begin(), skins.end(), [&](const Skin& s) { return s.ID == id; });
        if (it == skins.end()) continue;
        object = o;
        skin = static_cast<std::size_t>(it - skins.begin());
        found = true;  // a later skinned object holding the ID wins
    }
    return found;
}

// The pointer leads into the catalogue's own vector, so it is good only while that manager lives
// and its list is neither sorted nor resized.
SkinManager::Skin* SkinManager::GetData(std::string_view id) {
    SkinManager* manager = instance.get();
    std::size_t object = 0, skin = 0;
    if (!manager || !manager->Locate(id, object, skin)) return nullptr;
    return &manager->skinnedObjects[object].skins[skin];
}

SkinManager::Skin* SkinManager::SkinReference::data() const {
    // An empty ID is searched for as "NONE", so both spellings give the same result.
    const std::string_view key = id.empty() ? std::string_view("NONE") : std::string_view(id);
    // What was found before is used while that catalogue lives and still holds the skin there.
    if (SkinManager* manager = cachedIn_.get()) {
        // The manager must still be the published one, and both positions are checked against the
        // current sizes before they are used.
        if (manager == instance.get() && cachedObject_ < manager->skinnedObjects.size()) {
            std::vector<Skin>& skins = manager->skinnedObjects[cachedObject_].skins;
            // Comparing the ID catches a reordered list: if position 2 was cached and the sort put
            // another skin there, the lookup below runs again.
            if (cachedSkin_ < skins.size() && skins[cachedSkin_].ID == key) return &skins[cachedSkin_];
        }
    }
    // Cleared before the search, so a failed lookup leaves nothing to reuse, whatever the two
    // positions hold.
    cachedIn_ = nullptr;
    SkinManager* manager = instance.get();
    if (!manager || !manager->Locate(key, cachedObject_, cachedSkin_)) return nullptr;
    cachedIn_ = manager;
    return &manager->skinnedObjects[cachedObject_].skins[cachedSkin_];
}

std::string SkinManager::skinnedObject::ActiveSkinKey() const { return std::string(TypeName(type)) + "_ActiveSkin"; }

SkinManager::Skin* SkinManager::skinnedObject::activeSkin() {
    // The default's ID stands in only when nothing is stored. A stored ID that is not in this list
    // gives nullptr, without falling back to the default.
    const std::string activeId = engine::Settings::Get().GetString(ActiveSkinKey(), defaultSkin.id);
    const auto it = std::find_if(skins.begin(), skins.end(), [&](const Skin& s) { return s.ID == activeId; });
    return it == skins.end() ? nullptr : &*it;
}

void SkinManager::skinnedObject::SetActiveSkin(const Skin& skin) const {
    // Only the ID is saved, with no check that the skin belongs to this object; activeSkin does
    // the matching when it reads it back.
    engine::Settings::Get().SetString(ActiveSkinKey(), skin.ID);
}

}  // namespace game
