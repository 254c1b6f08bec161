/*
 * Applies skins to one model through two routes: Start fetches the active skin for its type, and
 * later changes arrive through ShopManager::onChangeSkin. Both end in SetSkin, which filters by
 * type and ownership and then either paints or refreshes accessories. For accessories the skin
 * passed in is only a trigger, because RefreshAccessories reads what is worn from the references
 * in skinData. The subscription must last exactly as long as the component.
 */
#include "game/skins/TruckSkin.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "framework/utility/CInvoker.h"
#include "game/skins/ShopManager.h"

namespace game {

namespace {
const bool registered = engine::RegisterStruct<TruckSkin::SkinData>("SkinData")
                            .Field("materialIndex", &TruckSkin::SkinData::materialIndex)
                            .Field("meshes", &TruckSkin::SkinData::meshes)
                            .Field("type", &TruckSkin::SkinData::type)
                            .Field("accesories", &TruckSkin::SkinData::accesories)
                            .Field("forceMaterialChange", &TruckSkin::SkinData::forceMaterialChange)
                            .Done() &&
                        engine::RegisterComponent<TruckSkin>("TruckSkin")
                            .Field("skinType", &TruckSkin::skinType)
                            .Field("isDisplayModel", &TruckSkin::isDisplayModel)
                            .Field("skinData", &TruckSkin::skinData)
                            .Done();
}  // namespace

// The handler captures this, so the subscription has to end in OnDestroy; otherwise a later skin
// change would call into a destroyed component.
void TruckSkin::Awake() {
    changed_ = ShopManager::onChangeSkin.Subscribe([this](const SkinManager::Skin& skin) { SetSkin(&skin); });
}

void TruckSkin::OnDestroy() { changed_.Unsubscribe(); }

void TruckSkin::Start() {
    // Display models take nothing at start; they show a skin only when SetSkin is called or a
    // change is announced.
    if (!SkinManager::GetSkinnedObject(skinType) || isDisplayModel) return;
    const SkinManager::SkinType type = skinType;
    // Looked up again when the call runs: the catalogue may have changed in between.
    Talvex::CInvoker::InvokeDelayed(
        this,
        [this, type] {
            if (SkinManager::skinnedObject* object = SkinManager::GetSkinnedObject(type)) SetSkin(object->activeSkin());
        },
        0.0f, "");
    // Accessories are also refreshed at once, without waiting for the delayed call, so unworn
    // objects are hidden from the start.
    if (skinType == SkinManager::SkinType::ACCESORIES) RefreshAccessories();
}

void TruckSkin::SetSkin(const SkinManager::Skin* skin) {
    if (!skin || skin->skinType != skinType) return;
    // A display model may preview a locked skin; any other model keeps its present look.
    if (!isDisplayModel && !skin->isUnlocked()) return;
    if (skinType == SkinManager::SkinType::TRUCK_COLOR) {
        for (const SkinData& entry : skinData) Paint(entry, skin->material);
    } else {
        RefreshAccessories();
    }
}

void TruckSkin::RefreshAccessories() {
    // Hiding everything comes first, in its own pass, because two entries may list the same
    // object. If entry 0 is worn and entry 1 is not, a single pass would show the shared object
    // and then hide it again.
    for (const SkinData& entry : skinData)
        for (const auto& object : entry.accesories)
            if (object) object->SetActive(false);
    for (const SkinData& entry : skinData) {
        const SkinManager::Skin* worn = entry.type.data();
        if (!worn || !worn->isActive()) continue;
        for (const auto& object : entry.accesories)
            if (object) object->SetActive(true);
        if (entry.forceMaterialChange) Paint(entry, worn->material);
    }
}

void TruckSkin::Paint(const SkinData& entry, const engine::Material& material) {
    // A negative index means no slot to paint. Without this check the cast below would turn -1
    // into the largest std::size_t.
    if (entry.materialIndex < 0) return;
    for (const auto& renderer : entry.meshes)
        if (renderer) renderer->SetMaterial(static_cast<std::size_t>(entry.materialIndex), material);
}

}  // namespace game
