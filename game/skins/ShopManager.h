#pragma once
// The shop's sets (which skin type each sells and the model it shows), the
// shop's tests of a skin (affordable, new, already shown), the equip step,
// and onChangeSkin, which every model wearing skins listens to.
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/skins/SkinManager.h"

namespace game {

class ShopManager : public engine::Component {
public:
    using Skin = SkinManager::Skin;

    struct ShopSet {
        SkinManager::SkinType skinType = SkinManager::SkinType::TRUCK_COLOR;
        engine::Ref<engine::GameObject> displayModel;

        // A COINS skin not owned yet whose price the wallet covers.
        bool CanAffordSkin(const Skin& skin) const;
        // Not shown in the shop yet, and an ADS skin or one the wallet can buy now.
        bool IsOutfitNewlyAvailable(const Skin& outfit) const;
        // Owned and newly available.
        bool IsNew(const Skin& skin) const;
        bool ShownInShop(const Skin& skin) const;
        void ShowInShop(const Skin& skin) const;
    };

    static engine::Ref<ShopManager> instance;
    // Raised whenever a skin should appear on the models; outlives the scene,
    // so listeners remove themselves when destroyed.
    static engine::Notification<const Skin&> onChangeSkin;

    std::vector<ShopSet> shopSets;

    // The equip step: an accessory flag or hat takes the others of its group
    // off and is itself put on or taken off; then the skin becomes the active
    // one of its skinned object and onChangeSkin is raised.
    static void Equip(const Skin& skin);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
