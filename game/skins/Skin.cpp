/*
 * Keeps a skin's changing state in the settings store, so these methods are const and leave the
 * catalogue record untouched. Unlocking, gifting and wearing are separate flags, and equipping is
 * passed on to ShopManager.
 */
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "game/skins/ShopManager.h"
#include "game/skins/SkinManager.h"

namespace game {

namespace {
engine::SettingsStore& Store() { return engine::Settings::Get(); }
}  // namespace

std::string SkinManager::Skin::UnlockedKey() const {
    return std::string(TypeName(skinType)) + ".skin." + ID + ".isUnlocked";
}
// This key holds no type name, so skins of different types with the same ID would share the flag;
// UnlockedKey keeps them apart.
std::string SkinManager::Skin::ActiveKey() const { return ID + ".isActive"; }
std::string SkinManager::Skin::GiftedKey() const { return ID + ".gifted"; }
std::string SkinManager::Skin::AdsWatchedKey() const { return "ADSWATCHED." + ID; }
std::string SkinManager::Skin::ShownKey() const { return std::string(TypeName(skinType)) + "_" + ID; }

bool SkinManager::Skin::isUnlocked() const {
    // A gift with value 0 does not pass here and counts as owned only once its flag is stored.
    if (value == 0 && unlockMethod == UnlockMethod::COINS && !isGift) return true;
    return Store().GetInt(UnlockedKey(), 0) == 1;
}

void SkinManager::Skin::UnlockSkin() const { Store().SetInt(UnlockedKey(), 1); }

void SkinManager::Skin::GiftSkin() const {
    if (!isGift) return;
    engine::Log::Info("Setting skin");
    SetHasBeenGifted(true);
    UnlockSkin();
}

void SkinManager::Skin::ForceSkinActive() const { ShopManager::Equip(*this); }

bool SkinManager::Skin::isActive() const { return Store().GetInt(ActiveKey(), 0) == 1; }
void SkinManager::Skin::SetIsActive(bool worn) const { Store().SetInt(ActiveKey(), worn ? 1 : 0); }

// With nothing stored, a gift reads as 0 (still to be given) and any other skin as 1.
bool SkinManager::Skin::hasBeenGifted() const { return Store().GetInt(GiftedKey(), isGift ? 0 : 1) == 1; }
void SkinManager::Skin::SetHasBeenGifted(bool given) const { Store().SetInt(GiftedKey(), given ? 1 : 0); }

int SkinManager::Skin::adsWatched() const { return Store().GetInt(AdsWatchedKey(), 0); }
void SkinManager::Skin::SetAdsWatched(int count) const { Store().SetInt(AdsWatchedKey(), count); }

}  // namespace game
