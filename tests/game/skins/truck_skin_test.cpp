/*
 * Checks how a vehicle model follows the catalogue: paint goes into a material slot of its
 * renderers, while accessories switch child objects on and off. Model builds a truck or a shop
 * display by hand with one TruckSkin for each of these jobs. Changes arrive in two ways: from
 * stored state when the model starts, and through ShopManager::onChangeSkin while it lives. A
 * player's truck ignores event skins that are not owned, whereas a display model takes them. Tests
 * that raise events first step a few frames, so that the start-up refresh is over.
 */
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "game/skins/TruckSkin.h"
#include "tests/game/skins/CatalogueScene.h"
#include "tests/support/WorldFixture.h"

using namespace skins_test;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Settings;
using game::ShopManager;
using game::TruckSkin;

namespace {

// A model with a paint TruckSkin on two renderers (slot 1) and an accessory
// TruckSkin showing one object per flag and hat; the bar's entry also paints
// its renderer with the bar's material.
struct Model {
    // These pointers refer to objects owned by the world. Model has no destructor, so letting it
    // go out of scope leaves the objects alive until the root is destroyed.
    GameObject* root = nullptr;
    MeshRenderer* cab = nullptr;
    MeshRenderer* roof = nullptr;
    MeshRenderer* bar = nullptr;
    GameObject* flagA = nullptr;
    GameObject* flagB = nullptr;
    GameObject* hatA = nullptr;
    TruckSkin* paint = nullptr;
    TruckSkin* accessories = nullptr;

    Model(engine::World& world, bool display) {
        root = world.CreateObject(display ? "Display" : "Truck");
        // The root stays inactive while the parts are put together, so that the TruckSkins come
        // alive with their type, display flag and skinData already set. Activating it is therefore
        // the last step.
        root->SetActive(false);
        auto renderer = [&](const char* name) {
            MeshRenderer* r = world.CreateObject(name, &root->transform())->AddComponent<MeshRenderer>();
            // Two equal default materials give each renderer a slot 0 and a slot 1, so a test can
            // see which one was changed.
            r->materials.assign(2, engine::Material{});
            return r;
        };
        cab = renderer("Cab");
        roof = renderer("Roof");
        bar = renderer("Bar");
        auto child = [&](const char* name) {
            GameObject* g = world.CreateObject(name, &root->transform());
            g->SetActive(false);  // as authored: hidden until worn
            return g;
        };
        flagA = child("Flag A");
        flagB = child("Flag B");
        hatA = child("Hat A");
        paint = world.CreateObject("Paint", &root->transform())->AddComponent<TruckSkin>();
        paint->isDisplayModel = display;
        TruckSkin::SkinData painted;
        // Slot 1 is used on purpose: a write to the default slot 0 by mistake would be noticed.
        painted.materialIndex = 1;
        painted.meshes = {cab, roof};
        paint->skinData = {painted};
        accessories = world.CreateObject("Accessories", &root->transform())->AddComponent<TruckSkin>();
        accessories->skinType = SkinManager::SkinType::ACCESORIES;
        accessories->isDisplayModel = display;
        auto entry = [](const char* id, std::vector<engine::Ref<GameObject>> objects) {
            TruckSkin::SkinData d;
            d.type = SkinManager::SkinReference(id);
            d.accesories = std::move(objects);
            return d;
        };
        // This entry shows no object. It leaves materialIndex at its default, slot 0, and relies
        // on forceMaterialChange to have the bar's material applied by an accessory TruckSkin.
        TruckSkin::SkinData lit = entry("BAR", {});
        lit.meshes = {bar};
        lit.forceMaterialChange = true;
        accessories->skinData = {entry("FLAG_A", {flagA}), entry("FLAG_B", {flagB}), entry("HAT_A", {hatA}), lit};
        root->SetActive(true);
    }
    // Names the visible objects in the fixed order flag A, flag B, hat A. The bar is left out,
    // since it changes a material and not an object's visibility.
    std::string Shown() const {
        std::string out;
        for (GameObject* g : {flagA, flagB, hatA})
            if (g->activeSelf()) out += std::string(out.empty() ? "" : " ") + g->name();
        return out;
    }
};

TEST(TruckSkin, ThePlayersTruckWearsItsActiveSkinsFromItsFirstFrames) {
    CatalogueScene scene;
    const Skin& blue = CatalogueScene::Get("BLUE");
    blue.UnlockSkin();
    // Both choices are stored before the model exists, so the truck can learn of them only from
    // saved state and not from an event.
    scene.skins->skinnedObjects[0].SetActiveSkin(blue);
    CatalogueScene::Get("FLAG_B").SetIsActive(true);
    Model truck(scene.world, false);
    scene.world.Step(1.0 / 60);
    EXPECT_EQ(truck.Shown(), "Flag B") << "accessories are refreshed when the model starts";
    testing_support::StepFrames(scene.world, 2);  // the paint comes through a delayed call
    EXPECT_EQ(truck.cab->materials[1], blue.material);
    EXPECT_EQ(truck.roof->materials[1], blue.material);
    EXPECT_EQ(truck.cab->materials[0], engine::Material{}) << "only the skin's slot changes";
}

TEST(TruckSkin, SkinChangesReachOwnedSkinsOrAnyOnADisplayModel) {
    CatalogueScene scene;
    Model truck(scene.world, false);
    Model display(scene.world, true);
    // Lets the delayed start-up paint run first; otherwise it could land after the events below
    // and overwrite their result.
    testing_support::StepFrames(scene.world, 3);
    const Skin& blue = CatalogueScene::Get("BLUE");  // not owned
    // Raising the event directly, without equipping, tests the listeners alone: stored state stays
    // as it was.
    ShopManager::onChangeSkin.Raise(blue);
    EXPECT_NE(truck.cab->materials[1], blue.material) << "the player's truck wears owned skins only";
    EXPECT_EQ(display.cab->materials[1], blue.material);
    blue.UnlockSkin();
    ShopManager::onChangeSkin.Raise(blue);
    EXPECT_EQ(truck.cab->materials[1], blue.material);

    // A copy, not a reference, so the comparison below still holds the old material if the
    // renderer changes.
    const engine::Material before = truck.cab->materials[1];
    ShopManager::onChangeSkin.Raise(CatalogueScene::Get("FLAG_A"));
    EXPECT_EQ(truck.cab->materials[1], before) << "a paint model ignores accessories";
}

TEST(TruckSkin, AccessoriesShowWhatIsWornAndALitEntryTakesItsSkinsMaterial) {
    CatalogueScene scene;
    Model truck(scene.world, false);
    testing_support::StepFrames(scene.world, 3);
    CatalogueScene::Get("HAT_A").ForceSkinActive();
    EXPECT_EQ(truck.Shown(), "Hat A");
    CatalogueScene::Get("FLAG_A").ForceSkinActive();
    EXPECT_EQ(truck.Shown(), "Flag A Hat A");
    const Skin& bar = CatalogueScene::Get("BAR");
    bar.ForceSkinActive();
    EXPECT_EQ(truck.bar->materials[0], bar.material);
    EXPECT_EQ(truck.bar->materials[1], engine::Material{}) << "slot 0 of the entry";
    const Skin& flagB = CatalogueScene::Get("FLAG_B");  // sold for coins
    // Equipping does not check ownership, so the catalogue now counts FLAG_B as worn and FLAG_A as
    // off. The truck ignores the event and keeps showing its last state, Flag A.
    flagB.ForceSkinActive();
    EXPECT_EQ(truck.Shown(), "Flag A Hat A") << "a skin not owned changes nothing on the player's truck";
    // Equipping toggles, so FLAG_B has to come off here; otherwise the call after the unlock would
    // remove it instead of putting it on.
    flagB.ForceSkinActive();  // off again
    flagB.UnlockSkin();
    flagB.ForceSkinActive();
    EXPECT_EQ(truck.Shown(), "Flag B Hat A");
    CatalogueScene::Get("HAT_A").ForceSkinActive();
    EXPECT_EQ(truck.Shown(), "Flag B");
}

TEST(TruckSkin, ADestroyedModelNoLongerListens) {
    CatalogueScene scene;
    const size_t before = ShopManager::onChangeSkin.count();
    {
        Model truck(scene.world, false);
        // The model holds two TruckSkins with one subscription each, already present before the
        // first step.
        EXPECT_EQ(ShopManager::onChangeSkin.count(), before + 2);
        scene.world.Destroy(truck.root);
    }
    // The listeners go away when the step carries out the destruction, so the count is read only
    // afterwards.
    scene.world.Step(1.0 / 60);
    EXPECT_EQ(ShopManager::onChangeSkin.count(), before);
    ShopManager::onChangeSkin.Raise(CatalogueScene::Get("RED"));  // nothing left to touch
}

}  // namespace
