#pragma once
// Puts skins of one type on one model: the player's truck (owned skins only)
// or a shop display model (any skin). A paint model swaps the material slot
// of its renderers; an accessory model shows the accessory objects of the
// skins being worn. It follows ShopManager::onChangeSkin.
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/skins/SkinManager.h"

namespace game {

class TruckSkin : public engine::Component {
public:
    struct SkinData {
        int materialIndex = 0;
        std::vector<engine::Ref<engine::MeshRenderer>> meshes;
        SkinManager::SkinReference type;  // accessories: the skin that shows these objects
        std::vector<engine::Ref<engine::GameObject>> accesories;
        bool forceMaterialChange = false;  // accessories: also paint `meshes` with the skin
    };

    SkinManager::SkinType skinType = SkinManager::SkinType::TRUCK_COLOR;
    bool isDisplayModel = false;
    std::vector<SkinData> skinData;

    // Ignores a missing skin, one of another type, and (unless a display model) one not owned.
    void SetSkin(const SkinManager::Skin* skin);
    // Shows exactly the accessory objects of the skins being worn.
    void RefreshAccessories();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Paint(const SkinData& entry, const engine::Material& material);
    engine::Subscription changed_;
};

}  // namespace game
