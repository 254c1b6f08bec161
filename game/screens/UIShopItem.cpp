/*
 * Draws one skin's tile and passes a press on to the shop. The shop fills a tile with SetItem and
 * then calls Refresh, which reads the skin's data anew each time, as it also does on wallet
 * changes once Start has subscribed.
 */
#include "game/screens/UIShopItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ComponentAction.h"
#include "game/economy/CoinsManager.h"
#include "game/screens/UIShop.h"
#include "game/skins/ShopManager.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<UIShopItem>("UIShopItem")
                            .Field("icon", &UIShopItem::icon)
                            .Field("HelperIcon", &UIShopItem::HelperIcon)
                            .Field("selectedFrame", &UIShopItem::selectedFrame)
                            .Field("lockIcon", &UIShopItem::lockIcon)
                            .Field("selectWhenShopOpens", &UIShopItem::selectWhenShopOpens)
                            .Field("shouldForceShowOutfit", &UIShopItem::shouldForceShowOutfit)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIShopItem>("SelectHero", &UIShopItem::SelectHero);
}  // namespace

void UIShopItem::Start() {
    coinsChanged_ = CoinsManager::onChanged.Subscribe([this] { Refresh(); });
}

void UIShopItem::OnDestroy() { coinsChanged_.Unsubscribe(); }

void UIShopItem::SetItem(int set, const SkinManager::SkinReference& tileSkin) {
    shopSet = set;
    skin = tileSkin;
    // A set index outside the list leaves skinObject at its former value.
    if (const ShopManager* shop = ShopManager::instance.get();
        shop && set >= 0 && static_cast<size_t>(set) < shop->shopSets.size())
        skinObject = shop->shopSets[static_cast<size_t>(set)].skinType;
}

void UIShopItem::Refresh() {
    const SkinManager::Skin* data = skin.data();
    // Without skin data the tile keeps the look it had.
    if (!data) return;
    if (icon) icon->sprite = data->icon;
    if (lockIcon) lockIcon->SetActive(!data->isUnlocked());
    const UIShop* shop = UIShop::instance.get();
    if (selectedFrame) selectedFrame->SetActive(shop && shop->currentSkin == skin);
}

void UIShopItem::SelectHero() {
    // SetShopSet rebuilds the tiles, so this one may already be switched off and due for
    // destruction at the end of the frame. It exists until then, which lets the Refresh below
    // still run.
    if (UIShop* shop = UIShop::instance.get()) shop->SetShopSet(shopSet, skin);
    Refresh();
}

}  // namespace game
