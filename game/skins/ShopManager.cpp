/*
 * Decides how the shop sees a skin and carries out equipping. The tests combine the skin's stored
 * flags with the wallet, while Equip updates the worn flags, then the active skin, and finally
 * notifies the listeners. Equip is static and works from the catalogue and the settings store, so
 * it needs no live ShopManager.
 */
#include "game/skins/ShopManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "game/economy/CoinsManager.h"

namespace game {

engine::Ref<ShopManager> ShopManager::instance;
engine::Notification<const SkinManager::Skin&> ShopManager::onChangeSkin;

namespace {
const bool registered =
    engine::RegisterStruct<ShopManager::ShopSet>("ShopSet")
        .Field("skinType", &ShopManager::ShopSet::skinType)
        .Field("displayModel", &ShopManager::ShopSet::displayModel)
        .Done() &&
    engine::RegisterComponent<ShopManager>("ShopManager").Field("shopSets", &ShopManager::shopSets).Done();
}  // namespace

void ShopManager::Awake() { instance = this; }

void ShopManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

bool ShopManager::ShopSet::CanAffordSkin(const Skin& skin) const {
    return skin.unlockMethod == SkinManager::UnlockMethod::COINS && !skin.isUnlocked() &&
           CoinsManager::CanAfford(skin.value);
}

bool ShopManager::ShopSet::ShownInShop(const Skin& skin) const {
    return engine::Settings::Get().GetInt(skin.ShownKey(), 0) == 1;
}

void ShopManager::ShopSet::ShowInShop(const Skin& skin) const { engine::Settings::Get().SetInt(skin.ShownKey(), 1); }

bool ShopManager::ShopSet::IsOutfitNewlyAvailable(const Skin& outfit) const {
    // A skin already shown is never new again, whatever the wallet holds; an ADS skin skips the
    // price test.
    if (ShownInShop(outfit)) return false;
    if (outfit.unlockMethod == SkinManager::UnlockMethod::ADS) return true;
    return CanAffordSkin(outfit);
}

bool ShopManager::ShopSet::IsNew(const Skin& skin) const { return skin.isUnlocked() && IsOutfitNewlyAvailable(skin); }

void ShopManager::Equip(const Skin& skin) {
    SkinManager::skinnedObject* selected = SkinManager::GetSkinnedObject(skin.skinType);
    if (skin.skinType == SkinManager::SkinType::ACCESORIES) {
        // Putting on a hat takes off the other hats but leaves flags alone. The skin itself is
        // left out, because the toggle below still has to read its old state.
        if (selected && (skin.isFlag || skin.isHat))
            for (const Skin& other : selected->skins)
                if (other.ID != skin.ID && ((skin.isFlag && other.isFlag) || (skin.isHat && other.isHat)))
                    other.SetIsActive(false);
        // A toggle: equipping an accessory that is already worn takes it off.
        skin.SetIsActive(!skin.isActive());
    }
    engine::Log::Info("shop refreshed");
    if (selected)
        selected->SetActiveSkin(skin);
    else
        engine::Log::Error("ShopManager: no skinned object of type {} in the catalogue",
                           SkinManager::TypeName(skin.skinType));
    // Raised last, when the settings already hold the new state, and also when the type has no
    // skinned object.
    onChangeSkin.Raise(skin);
}

}  // namespace game
