/*
 * Shows the gift of a tier and takes the player out of the world map. A gift's reference is
 * resolved in the live catalogue, its icon and title are filled in, and WearGift then passes the
 * same skin to the shop's selection and on to ShopManager::Equip. Both screens publish themselves
 * through a static instance from Awake until OnDestroy.
 */
#include "game/screens/UIUnlockScreens.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelMapDisplay.h"
#include "game/screens/UIShop.h"
#include "game/skins/ShopManager.h"

namespace game {

engine::Ref<UIGiftScreen> UIGiftScreen::instance;
engine::Ref<UINewWorldUnlock> UINewWorldUnlock::instance;

namespace {
const bool giftRegistered = engine::RegisterComponent<UIGiftScreen>("UIGiftScreen")
                                .Inherits<UIBaseScreen>()
                                .Field("icon", &UIGiftScreen::icon)
                                .Field("unlockTitle", &UIGiftScreen::unlockTitle)
                                .Done();
const bool worldRegistered =
    engine::RegisterComponent<UINewWorldUnlock>("UINewWorldUnlock").Inherits<UIBaseScreen>().Done();
const bool actions = engine::ui::RegisterAction<UINewWorldUnlock>("OnClickNext", &UINewWorldUnlock::OnClickNext);
}  // namespace

void UIGiftScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UIGiftScreen::OnDestroy() {
    // Another screen may have taken the slot by now, so only this screen's own entry is cleared.
    if (instance.get() == this) instance = nullptr;
}

void UIGiftScreen::Show(const SkinManager::SkinReference& skin) {
    const SkinManager::Skin* data = skin.data();
    // An unknown ID returns before the base Show, so the screen stays closed and nothing is
    // equipped.
    if (!data) {
        engine::Log::Error("UIGiftScreen: no skin \"{}\" in the catalogue", skin.id);
        return;
    }
    UIBaseScreen::Show();
    if (icon) icon->sprite = data->icon;
    if (unlockTitle)
        unlockTitle->SetText(data->skinType == SkinManager::SkinType::ACCESORIES ? "NEW ACCESSORY UNLOCKED"
                                                                                 : "NEW SKIN UNLOCKED");
    WearGift(*data);
}

void UIGiftScreen::WearGift(const SkinManager::Skin& skin) {
    // The shop is optional: without one the skin is still equipped, and only the selection is
    // skipped.
    if (UIShop* shop = UIShop::instance.get()) {
        shop->currentSkin = SkinManager::SkinReference(skin.ID);
        shop->selectedSkinType = skin.skinType;
    }
    ShopManager::Equip(skin);
}

void UINewWorldUnlock::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UINewWorldUnlock::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void UINewWorldUnlock::OnClickNext() {
    // Disabled before leaving, so that a second press does not ask for the scene change again.
    EnableButtons(false);
    if (LevelMapDisplay* map = LevelMapDisplay::instance.get())
        map->OnClickNext();
    else
        LevelManager::LoadScene();
}

}  // namespace game
