/*
 * Builds the shop's tiles, keeps one skin selected and offers the action that fits that skin's
 * state. A selection made by a tile, a tab switch or SetCharacter passes through SetShopSet, which
 * stores it, dresses the display model, rebuilds the tiles and refreshes the buttons. The press
 * handlers look the selected skin up again, change the wallet or the skin, and end in
 * RefreshButtons so that buttons and tiles agree with the new state. Tiles reach the shop through
 * the static instance, so Awake must run before a tile can select. A subscription held from Awake
 * to OnDestroy redraws the balance label.
 */
#include "game/screens/UIShop.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/ComponentAction.h"
#include "game/economy/CoinsManager.h"
#include "game/screens/UiHud.h"
#include "game/skins/TruckSkin.h"
#include "sdk/ads/Ads.h"

namespace game {

engine::Ref<UIShop> UIShop::instance;

namespace {
// Runs during static initialisation, before a shop exists. The strings are the keys of the fields
// and are separate from the C++ names, so renaming a member does not rename its key.
const bool registered = engine::RegisterComponent<UIShop>("UIShop")
                            .Inherits<UIBaseScreen>()
                            .Field("handShopItemPrefab", &UIShop::handShopItemPrefab)
                            .Field("cardShopItemPrefab", &UIShop::cardShopItemPrefab)
                            .Field("handScrollView", &UIShop::handScrollView)
                            .Field("handContent", &UIShop::handContent)
                            .Field("handTabButton", &UIShop::handTabButton)
                            .Field("cardScrollView", &UIShop::cardScrollView)
                            .Field("cardContent", &UIShop::cardContent)
                            .Field("cardTabButton", &UIShop::cardTabButton)
                            .Field("activeTabColour", &UIShop::activeTabColour)
                            .Field("inactiveTabColour", &UIShop::inactiveTabColour)
                            .Field("buyButton", &UIShop::buyButton)
                            .Field("adButton", &UIShop::adButton)
                            .Field("ownedButton", &UIShop::ownedButton)
                            .Field("dailyRewardButton", &UIShop::dailyRewardButton)
                            .Field("counterLabel", &UIShop::counterLabel)
                            .Field("counterLabelMax", &UIShop::counterLabelMax)
                            .Field("specialAbilityDescription", &UIShop::specialAbilityDescription)
                            .Field("moneyLabel", &UIShop::moneyLabel)
                            .Field("descriptionBox", &UIShop::descriptionBox)
                            .Field("drivingControlsCanvas", &UIShop::drivingControlsCanvas)
                            .Field("shopDisplay", &UIShop::shopDisplay)
                            .Field("currentSkinType", &UIShop::currentSkinType)
                            .Done();
// The chain stops at the first registration that returns false, and the actions after it are then
// not registered.
const bool actions = engine::ui::RegisterAction<UIShop>("SetCharacter", &UIShop::SetCharacter) &&
                     engine::ui::RegisterAction<UIShop>("ToggleSkinType", &UIShop::ToggleSkinType) &&
                     engine::ui::RegisterAction<UIShop>("SetActiveSkin", &UIShop::SetActiveSkin) &&
                     engine::ui::RegisterAction<UIShop>("OnClickBuy", &UIShop::OnClickBuy) &&
                     engine::ui::RegisterAction<UIShop>("OnClickWatch", &UIShop::OnClickWatch) &&
                     engine::ui::RegisterAction<UIShop>("OnClickOwned", &UIShop::OnClickOwned);

using Skin = SkinManager::Skin;
using SkinType = SkinManager::SkinType;
using UnlockMethod = SkinManager::UnlockMethod;

// Without a wallet the balance reads as 0, which also makes an onboarding price 0; OnClickBuy
// therefore tests the wallet pointer itself before it charges.
int Balance() {
    const CoinsManager* wallet = CoinsManager::instance.get();
    return wallet ? wallet->GetCoins() : 0;
}

void SetShown(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
// Switches the object that carries the component, not the component. A Ref to a GameObject is
// passed with get(), so that the pointer overload above is chosen.
template <class C>
void SetShown(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void SetLabel(engine::ui::Button* button, const std::string& label) {
    if (!button) return;
    if (engine::ui::Text* text = button->gameObject().GetComponentInChildren<engine::ui::Text>(true))
        text->SetText(label);
}

void Tint(engine::ui::Button* tab, const glm::vec4& colour, bool interactable) {
    if (!tab) return;
    tab->SetInteractable(interactable);
    if (engine::ui::Image* image = tab->GetComponent<engine::ui::Image>()) image->color = colour;
}

// Gives null for an index outside the list, including the -1 that FirstShopSet returns when no set
// matches. The pointer leads into the shopSets vector, so it must not be kept across a change to
// that vector.
const ShopManager::ShopSet* SetAt(int index) {
    const ShopManager* shop = ShopManager::instance.get();
    if (!shop || index < 0 || static_cast<size_t>(index) >= shop->shopSets.size()) return nullptr;
    return &shop->shopSets[static_cast<size_t>(index)];
}
}  // namespace

// A balance of 7200 gives 5000, 1200 gives 1200 and a negative one gives 0.
int UIShop::OnboardingPrice(int balance) { return std::clamp(balance, 0, kOnboardingCap); }

std::string UIShop::WatchText(int watched, int needed) {
    return "WATCH\n" + std::to_string(watched) + "/" + std::to_string(needed);
}

// Ownership is tested before the unlock method, so an ADS skin that has been unlocked gives Equip
// or Unequip and no longer Watch.
UIShop::Action UIShop::ActionFor(const Skin& skin) {
    // Worn is the skin's own ".isActive" mark (set for accessories being worn).
    if (skin.isUnlocked()) return skin.isActive() ? Action::Unequip : Action::Equip;
    switch (skin.unlockMethod) {
        case UnlockMethod::COINS:
        case UnlockMethod::ONBOARDING:
            return Action::Buy;
        case UnlockMethod::ADS:
            return Action::Watch;
        case UnlockMethod::DAILY_REWARD:
            return Action::None;
    }
    // Reached only for a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new unlock method is left out.
    return Action::None;
}

int UIShop::FirstShopSet(SkinType type) {
    const ShopManager* shop = ShopManager::instance.get();
    if (!shop) return -1;
    for (size_t i = 0; i < shop->shopSets.size(); ++i)
        if (shop->shopSets[i].skinType == type) return static_cast<int>(i);
    return -1;
}

void UIShop::Awake() {
    instance = this;
    UIBaseScreen::Awake();
    coinsChanged_ = CoinsManager::onChanged.Subscribe([this] { RefreshMoney(); });
}

void UIShop::OnDestroy() {
    // The callback captures this, so the subscription has to end before the object goes.
    coinsChanged_.Unsubscribe();
    // Cleared only while it still points here; a second shop that woke later keeps its place.
    if (instance.get() == this) instance = nullptr;
}

void UIShop::Start() { Populate(); }

void UIShop::Update() {
    // The Hiding test keeps a second back press, made while the screen is closing, from starting
    // Hide again.
    if (isVisible() && screenState() != ScreenState::Hiding && engine::Input::GetBackKeyDown()) Hide();
}

void UIShop::RefreshMoney() {
    if (moneyLabel) moneyLabel->SetText(CoinsManager::Format(Balance(), 2, true));
}

// Runs at Start and again at each SetShopSet, so a tile pointer must not be kept across a
// selection. A type without a shop set is skipped.
void UIShop::Populate() {
    // Both tabs get their tiles: the truck colours are bought under the same rules as the accessories.
    for (SkinType type : {SkinType::ACCESORIES, SkinType::TRUCK_COLOR})
        if (const int set = FirstShopSet(type); set >= 0) MakeShopItems(set, true, type);
}

// The old tiles go before the checks, so a missing skin object, parent or template name leaves the
// list empty rather than stale. The setActive flag is only stored in each tile's
// selectWhenShopOpens; it does not decide whether the tile is shown.
void UIShop::MakeShopItems(int shopSet, bool setActive, SkinType skinType) {
    std::vector<engine::Ref<UIShopItem>>& items = ItemsOf(skinType);
    for (const engine::Ref<UIShopItem>& item : items)
        if (item) {
            // Off at once, so the layout no longer counts it; gone at the end of the frame.
            item->gameObject().SetActive(false);
            world().Destroy(&item->gameObject());
        }
    items.clear();
    SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(skinType);
    engine::GameObject* parent = (skinType == SkinType::TRUCK_COLOR ? handContent : cardContent).get();
    const std::string& prefab = skinType == SkinType::TRUCK_COLOR ? handShopItemPrefab : cardShopItemPrefab;
    if (!object || !parent || prefab.empty()) return;
    for (const Skin& skin : object->skins) {
        // A gift skin gets no tile until it has been given to the player.
        if (skin.isGift && !skin.hasBeenGifted()) continue;
        engine::GameObject* tile = engine::Content::Instantiate(world(), prefab, &parent->transform());
        UIShopItem* item = tile ? tile->GetComponent<UIShopItem>() : nullptr;
        // The tiles of one list share a template, so the first failure ends the loop instead of
        // logging the same error for each skin.
        if (!item) {
            engine::Log::Error("UIShop: the tile template \"{}\" has no UIShopItem", prefab);
            if (tile) world().Destroy(tile);
            return;
        }
        tile->SetActive(true);
        item->SetItem(shopSet, SkinManager::SkinReference(skin.ID));
        item->Refresh();
        item->selectWhenShopOpens = setActive;
        items.emplace_back(item);
    }
}

// The selection must be stored before Populate and RefreshButtons run, because each tile compares
// its skin with currentSkin to set its frame. An index outside the list leaves selectedSkinType as
// it was but is still stored; OnClickBuy then finds no set and sells no COINS skin.
void UIShop::SetShopSet(int shopSet, const SkinManager::SkinReference& skin) {
    if (const ShopManager::ShopSet* set = SetAt(shopSet)) selectedSkinType = set->skinType;
    currentSkin = skin;
    selectedShopSet = shopSet;
    // The set's display model tries the skin on; the player's truck keeps what it wears.
    const ShopManager::ShopSet* set = SetAt(shopSet);
    if (const Skin* data = skin.data(); data && set && set->displayModel)
        for (TruckSkin* model : set->displayModel->GetComponentsInChildren<TruckSkin>(true)) model->SetSkin(data);
    Populate();
    RefreshButtons();
}

void UIShop::Show() {
    RefreshMoney();
    UIBaseScreen::Show();
    SetShown(drivingControlsCanvas.get(), false);
    ShowTab(currentSkinType);
    engine::Log::Info("Looking forwards through shop items to find a 'new' outfit");
    for (const engine::Ref<UIShopItem>& item : cardSkinShopItems)
        if (item && item->ShouldForceShowOutfit()) {
            item->SelectHero();
            // SelectHero rebuilds the very list this loop walks, so the loop has to end here;
            // another step would use an invalid iterator.
            break;
        }
    // A direction of 0 keeps the set and selects its first skin. The active accessory, if there is
    // one, then replaces that selection.
    SetCharacter(0);
    if (SkinManager::skinnedObject* accessories = SkinManager::GetSkinnedObject(SkinType::ACCESORIES))
        if (const Skin* active = accessories->activeSkin())
            SetShopSet(FirstShopSet(SkinType::ACCESORIES), SkinManager::SkinReference(active->ID));
    if (shopDisplay) {
        shopDisplay->gameObject().SetActive(true);
        shopDisplay->Refresh();
    }
}

void UIShop::Hide() {
    UIBaseScreen::Hide();
    UiHud::SetVisible(true);
    SetShown(drivingControlsCanvas.get(), true);
    if (shopDisplay) shopDisplay->gameObject().SetActive(false);
}

// Steps through the shop sets and wraps at both ends: with three sets, +1 from index 2 gives 3 and
// becomes 0, and -1 from index 0 becomes 2. The wrapping needs at least one set, hence the early
// return for an empty list.
void UIShop::SetCharacter(int direction) {
    const ShopManager* shop = ShopManager::instance.get();
    if (!shop || shop->shopSets.empty()) return;
    const int count = static_cast<int>(shop->shopSets.size());
    characterIndex += direction;
    if (characterIndex > count - 1) characterIndex = 0;
    if (characterIndex < 0) characterIndex = count - 1;
    // The index counts from 0 and the label from 1, so index 0 of three sets reads 1 and 3.
    if (counterLabel) counterLabel->SetText(std::to_string(characterIndex + 1));
    if (counterLabelMax) counterLabelMax->SetText(std::to_string(count));
    const ShopManager::ShopSet& set = shop->shopSets[static_cast<size_t>(characterIndex)];
    SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(set.skinType);
    if (!object || object->skins.empty()) return;
    const Skin& first = object->skins.front();
    SetShopSet(characterIndex, SkinManager::SkinReference(first.ID));
    set.ShowInShop(first);
    RefreshButtons();
}

// Hides all four buttons first and then shows at most one, so the button of the skin selected
// before cannot stay up. Action::None leaves them all hidden. The tiles are refreshed even when no
// skin is selected.
void UIShop::RefreshButtons() {
    SetShown(buyButton, false);
    SetShown(adButton, false);
    SetShown(ownedButton, false);
    SetShown(dailyRewardButton, false);
    Skin* skin = current();
    if (skin) {
        const Action action = ActionFor(*skin);
        if (action == Action::Equip || action == Action::Unequip) {
            SetShown(ownedButton, true);
            SetLabel(ownedButton.get(), action == Action::Unequip ? "UNEQUIP" : "EQUIP");
            if (ownedButton) ownedButton->SetInteractable(true);
        } else if (action == Action::Buy) {
            const bool onboarding = skin->unlockMethod == UnlockMethod::ONBOARDING;
            // The price is written into the skin itself, and OnClickBuy starts from that value.
            // With a balance of 7200 the button offers 5000.
            if (onboarding) skin->value = OnboardingPrice(Balance());
            SetShown(buyButton, true);
            SetLabel(buyButton.get(), CoinsManager::Format(skin->value, onboarding ? 2 : 0, false));
            if (buyButton) buyButton->SetInteractable(CoinsManager::CanAfford(skin->value));
        } else if (action == Action::Watch) {
            SetShown(adButton, true);
            if (adButton) {
                SetLabel(adButton->button.get(), WatchText(skin->adsWatched(), skin->value));
                adButton->SetStateButton(true, true);
            }
        }
        SetShown(descriptionBox.get(), false);
        if (skin->specialAbility != SkinManager::SpecialAbility::NONE) {
            SetShown(descriptionBox.get(), true);
            if (specialAbilityDescription) specialAbilityDescription->SetText(skin->abilityDescription);
        }
    } else {
        SetShown(descriptionBox.get(), false);
    }
    for (auto* items : {&handSkinShopItems, &cardSkinShopItems})
        for (const engine::Ref<UIShopItem>& item : *items)
            if (item) item->Refresh();
}

void UIShop::OnClickBuy() {
    Skin* skin = current();
    if (!skin || skin->isUnlocked()) return;
    CoinsManager* wallet = CoinsManager::instance.get();
    const int balance = Balance();
    if (skin->unlockMethod == UnlockMethod::COINS) {
        const ShopManager::ShopSet* set = SetAt(selectedShopSet);
        if (!wallet || !set || !set->CanAffordSkin(*skin)) return;
        wallet->DecreaseCoins(skin->value);
        skin->UnlockSkin();
    } else if (skin->unlockMethod == UnlockMethod::ONBOARDING) {
        // The price is taken again at the press: never above the balance, never below zero.
        const int price = OnboardingPrice(std::min(skin->value, balance));
        // With 800 on the button, a balance that has since grown to 1000 still pays 800, while one
        // that has fallen to 300 pays 300.
        if (!wallet || !CoinsManager::CanAfford(price)) return;
        skin->value = price;
        wallet->DecreaseCoins(price);
        skin->UnlockSkin();
        RefreshButtons();
        HideHelperIcons();
        return;
    } else {
        return;
    }
    RefreshButtons();
}

// The break leaves only the inner loop, so in each of the two lists the first onboarding tile with
// a helper icon loses it. A tile's Refresh does not touch that icon, which is why the purchase
// calls this as well.
void UIShop::HideHelperIcons() {
    for (auto* items : {&handSkinShopItems, &cardSkinShopItems})
        for (const engine::Ref<UIShopItem>& item : *items) {
            const Skin* skin = item ? item->skin.data() : nullptr;
            if (skin && skin->unlockMethod == UnlockMethod::ONBOARDING && item->HelperIcon) {
                item->HelperIcon->SetActive(false);
                break;
            }
        }
}

void UIShop::OnClickWatch() {
    const Skin* skin = current();
    // The advertPending test refuses a second request while one is still running.
    if (!skin || skin->isUnlocked() || skin->unlockMethod != UnlockMethod::ADS || advertPending()) return;
    // The answer counts for the skin asked for, whatever is selected when it comes.
    const SkinManager::SkinReference asked(skin->ID);
    RequestRewarded(
        SDKManager::AdVariant::RV_SHOP_UNLOCK, [] { return true; },
        [this, asked](bool watched) {
            if (!watched) return;
            const Skin* data = asked.data();
            // The skin may have been unlocked in some other way while the advert ran; the answer
            // is then dropped.
            if (!data || data->isUnlocked()) return;
            // For a skin that needs 3, an answer after 2 stores 3 and unlocks it; after 1 it
            // stores 2, and the button reads 2/3 if the skin is still selected.
            data->SetAdsWatched(data->adsWatched() + 1);
            if (data->adsWatched() >= data->value) data->UnlockSkin();
            RefreshButtons();
        });
}

void UIShop::OnClickOwned() {
    const Skin* skin = current();
    if (!skin || !skin->isUnlocked()) return;
    // One handler serves both labels, EQUIP and UNEQUIP. Equip is not told which was shown, so the
    // direction is settled there.
    ShopManager::Equip(*skin);
    RefreshButtons();
}

void UIShop::ShowTab(SkinType type) {
    currentSkinType = type;
    const bool colours = type == SkinType::TRUCK_COLOR;
    SetShown(handScrollView.get(), colours);
    SetShown(cardScrollView.get(), !colours);
    // The open tab's button is made non-interactable. ToggleSkinType flips whichever tab is open,
    // so a press on the open tab would otherwise switch away from it.
    Tint(handTabButton.get(), colours ? activeTabColour : inactiveTabColour, !colours);
    Tint(cardTabButton.get(), colours ? inactiveTabColour : activeTabColour, colours);
}

void UIShop::ToggleSkinType() {
    const SkinType next = currentSkinType == SkinType::ACCESORIES ? SkinType::TRUCK_COLOR : SkinType::ACCESORIES;
    ShowTab(next);
    // The action area follows the tab: its worn skin is selected.
    if (SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(next))
        if (const Skin* active = object->activeSkin())
            SetShopSet(FirstShopSet(next), SkinManager::SkinReference(active->ID));
}

void UIShop::SetActiveSkin() {
    RefreshSkinStates();
    RefreshButtons();
}

void UIShop::RefreshSkinStates() {
    if (const Skin* skin = current()) ShopManager::Equip(*skin);
}

// Unlocks without charging, then selects and equips. An unknown type or id is logged and changes
// nothing. The search does not stop at a match, so the last of several skins with the same id
// would win.
void UIShop::UnlockAndActivateSkin(SkinType skinType, const std::string& skinID) {
    SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(skinType);
    const Skin* found = nullptr;
    if (object)
        for (const Skin& skin : object->skins)
            if (skin.ID == skinID) found = &skin;
    if (!found) {
        engine::Log::Error("Attempting to activate a non-existant skin: {} - {}", SkinManager::TypeName(skinType),
                           skinID);
        return;
    }
    found->UnlockSkin();
    selectedSkinType = skinType;
    currentSkin = SkinManager::SkinReference(skinID);
    ShopManager::Equip(*found);
    RefreshButtons();
}

// Stops at the first new skin in any set; without a shop manager the answer is false.
bool UIShop::newMarkerVisible() const {
    const ShopManager* shop = ShopManager::instance.get();
    if (!shop) return false;
    for (const ShopManager::ShopSet& set : shop->shopSets)
        if (SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(set.skinType))
            for (const Skin& skin : object->skins)
                if (set.IsNew(skin)) return true;
    return false;
}

}  // namespace game
