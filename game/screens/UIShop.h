#pragma once
// The skins shop: a tab of tiles per skin type (truck colours and
// accessories), the selected skin worn by the display model, and exactly one
// action for it: equip or unequip an owned skin, buy a COINS skin, watch
// rewarded adverts towards an ADS skin, or buy an ONBOARDING skin for the
// whole balance (at most 5000). The balance label follows the wallet; the back
// key closes the shop.
//
// Every press tests the skin again at that moment (owned, affordable), so a
// second press never charges twice; an advert's answer counts towards the
// skin it was asked for.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ContentFields.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/UIBaseScreen.h"
#include "game/screens/UIRVButton.h"
#include "game/screens/UIShopItem.h"
#include "game/skins/ShopDisplay.h"
#include "game/skins/ShopManager.h"
#include "game/skins/SkinManager.h"

namespace game {

class UIShop : public UIBaseScreen {
public:
    // The action the shop offers for a skin.
    enum class Action { Equip, Unequip, Buy, Watch, None };

    static engine::Ref<UIShop> instance;

    SkinManager::SkinType selectedSkinType = SkinManager::SkinType::ACCESORIES;  // the skinned object shopped
    SkinManager::SkinReference currentSkin;
    int selectedShopSet = 0;
    int characterIndex = 0;
    std::string handShopItemPrefab;  // tile templates: truck colours, accessories
    std::string cardShopItemPrefab;
    engine::Ref<engine::GameObject> handScrollView;
    engine::Ref<engine::GameObject> handContent;
    engine::Ref<engine::ui::Button> handTabButton;
    engine::Ref<engine::GameObject> cardScrollView;
    engine::Ref<engine::GameObject> cardContent;
    engine::Ref<engine::ui::Button> cardTabButton;
    glm::vec4 activeTabColour{1, 0.62f, 0.11f, 1};
    glm::vec4 inactiveTabColour{0.47f, 0.56f, 0.61f, 1};
    engine::Ref<engine::ui::Button> buyButton;
    engine::Ref<UIRVButton> adButton;
    engine::Ref<engine::ui::Button> ownedButton;
    engine::Ref<engine::ui::Button> dailyRewardButton;
    engine::Ref<engine::ui::Text> counterLabel;
    engine::Ref<engine::ui::Text> counterLabelMax;
    engine::Ref<engine::ui::Text> specialAbilityDescription;
    engine::Ref<engine::ui::Text> moneyLabel;
    engine::Ref<engine::GameObject> descriptionBox;
    engine::Ref<engine::GameObject> drivingControlsCanvas;
    engine::Ref<ShopDisplay> shopDisplay;
    std::vector<engine::Ref<UIShopItem>> handSkinShopItems;
    std::vector<engine::Ref<UIShopItem>> cardSkinShopItems;
    SkinManager::SkinType currentSkinType = SkinManager::SkinType::ACCESORIES;

    static constexpr int kOnboardingCap = 5000;

    using UIBaseScreen::Show;
    void Show() override;
    void Hide() override;
    void Populate();
    void MakeShopItems(int shopSet, bool setActive, SkinManager::SkinType skinType);
    void SetShopSet(int shopSet, const SkinManager::SkinReference& skin);
    void SetCharacter(int direction);
    void ToggleSkinType();
    void SetActiveSkin();
    void UnlockAndActivateSkin(SkinManager::SkinType skinType, const std::string& skinID);
    void RefreshSkinStates();
    void RefreshButtons();
    bool newMarkerVisible() const;

    // The action buttons' presses.
    void OnClickBuy();
    void OnClickWatch();
    void OnClickOwned();

    // What the shop offers for a skin now.
    static Action ActionFor(const SkinManager::Skin& skin);
    // The price of an onboarding skin: the balance, kept within 0..5000.
    static int OnboardingPrice(int balance);
    // "WATCH", a line feed, then watched "/" needed.
    static std::string WatchText(int watched, int needed);

    // The first shop set of that type, or -1.
    static int FirstShopSet(SkinManager::SkinType type);
    std::vector<engine::Ref<UIShopItem>>& ItemsOf(SkinManager::SkinType type) {
        return type == SkinManager::SkinType::TRUCK_COLOR ? handSkinShopItems : cardSkinShopItems;
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    SkinManager::Skin* current() const { return currentSkin.data(); }
    void ShowTab(SkinManager::SkinType type);
    void RefreshMoney();
    void HideHelperIcons();

    engine::Subscription coinsChanged_;
};

}  // namespace game
