#pragma once
// One tile of the shop: the icon of its skin, a hint on the onboarding tile,
// a frame while it is the shop's current skin and a lock while it is not
// owned. A press selects the skin in the shop.
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/skins/SkinManager.h"

namespace game {

class UIShopItem : public engine::Component {
public:
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::GameObject> HelperIcon;
    engine::Ref<engine::GameObject> selectedFrame;
    engine::Ref<engine::GameObject> lockIcon;
    int shopSet = 0;  // index into the shop manager's sets
    SkinManager::SkinReference skin;
    SkinManager::SkinType skinObject = SkinManager::SkinType::ACCESORIES;  // the type of its shop set
    bool selectWhenShopOpens = false;
    bool shouldForceShowOutfit = false;

    bool ShouldForceShowOutfit() const { return shouldForceShowOutfit; }

    void SetItem(int set, const SkinManager::SkinReference& tileSkin);
    void Refresh();
    void SelectHero();

    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription coinsChanged_;
};

}  // namespace game
