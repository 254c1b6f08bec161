// The catalogue as the game scene authors it, loaded through the game's host.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <set>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/graphics/Picture.h"
#include "game/economy/BuyBonus.h"
#include "game/economy/BuyHealth.h"
#include "game/economy/BuyVehicle.h"
#include "game/economy/TierManager.h"
#include "game/economy/VehicleUnlockManager.h"
#include "game/host/GameHost.h"
#include "game/level/PlayerReferences.h"
#include "game/skins/ShopManager.h"
#include "game/skins/SkinManager.h"
#include "game/skins/TruckSkin.h"
#include "platform/PrivacyPopup.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

using game::SkinManager;
using M = SkinManager::UnlockMethod;

namespace {

// Runs the real game host on a temporary data folder, so every test starts as a first installation
// with no saved keys. dir is declared before host and therefore outlives it, which keeps the
// folder in place while the host shuts down.
struct SceneCatalogue : ::testing::Test {
    testing_support::TempDir dir{"tp-catalogue"};
    std::unique_ptr<game::GameHost> host;

    void SetUp() override {
        host = std::make_unique<game::GameHost>(Talvex::HostOptions{.folders = {.data = dir.path()}});
        // A fresh data folder is a fresh installation: the privacy popup (which pauses play) is answered at once.
        platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
        // The issue list is shared by the whole process; clearing it just before loading makes the
        // issues seen by a test belong to this load alone.
        engine::Content::ClearIssues();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the host's
        // world without checking the load again.
        ASSERT_TRUE(host->LoadScene());
        testing_support::StepFrames(host->world(), 60);  // past the first-install health (0.5 s)
    }
    void TearDown() override { host.reset(); }
};

TEST_F(SceneCatalogue, LoadsCleanlyWithEveryKindOfSkin) {
    // Reports each issue as its own failure, so one run lists all broken content with file and
    // message instead of just a count.
    for (const auto& issue : engine::Content::Issues()) ADD_FAILURE() << issue.file << ": " << issue.message;
    ASSERT_TRUE(SkinManager::instance);
    const auto& objects = SkinManager::instance->skinnedObjects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].type, SkinManager::SkinType::TRUCK_COLOR);
    EXPECT_EQ(objects[1].type, SkinManager::SkinType::ACCESORIES);
    // One set serves both skinned objects, because lookups take an id without a type and a
    // repeated id would hide the earlier skin.
    std::set<std::string> ids;
    // Indexing the map creates a missing method with 0, so a method that no skin uses fails the
    // check after the loop instead of throwing.
    std::map<M, int> methods;
    int flags = 0, hats = 0, gifts = 0;
    for (const auto& object : objects) {
        ASSERT_TRUE(object.defaultSkin.data()) << object.defaultSkin.id;
        EXPECT_TRUE(object.defaultSkin.data()->isUnlocked()) << "the default skin is owned";
        for (const SkinManager::Skin& skin : object.skins) {
            // insert() returns false in second when the id was already there, which is how a
            // duplicate shows up.
            EXPECT_TRUE(ids.insert(skin.ID).second) << "unique across types: " << skin.ID;
            EXPECT_EQ(skin.skinType, object.type) << skin.ID;
            // The icons are files of the content folder (the renderer's fallback for unregistered names).
            EXPECT_TRUE(
                std::filesystem::is_regular_file(engine::Content::Root() / "pictures" / (skin.icon.name + ".png")))
                << skin.ID << " icon " << skin.icon.name;
            // A material without a texture is allowed; only a texture that is named has to be
            // found in the picture library.
            if (!skin.material.texture.empty()) {
                EXPECT_TRUE(engine::PictureLibrary::Find(skin.material.texture.name)) << skin.material.texture.name;
            }
            ++methods[skin.unlockMethod];
            // Each flag is a bool that adds 0 or 1, so these are plain counts over both types.
            flags += skin.isFlag;
            hats += skin.isHat;
            gifts += skin.isGift;
        }
    }
    for (M method : {M::COINS, M::ADS, M::ONBOARDING, M::DAILY_REWARD}) EXPECT_GT(methods[method], 0);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(hats, 2);
    EXPECT_GT(gifts, 0);
    ASSERT_TRUE(game::ShopManager::instance);
    ASSERT_EQ(game::ShopManager::instance->shopSets.size(), 2u);
    for (const auto& set : game::ShopManager::instance->shopSets) {
        ASSERT_TRUE(set.displayModel);
        EXPECT_TRUE(set.displayModel->GetComponentInChildren<game::TruckSkin>(true));
    }
}

TEST_F(SceneCatalogue, TiersAndVehicleRewardsAreGiftsOfTheCatalogue) {
    ASSERT_TRUE(game::TierManager::instance);
    const auto& tiers = game::TierManager::instance->tiers;
    ASSERT_EQ(tiers.size(), 3u);
    // Matched to the tiers by index; the size check above keeps the loop inside this array.
    const int plays[] = {0, 3, 5};
    for (size_t i = 0; i < tiers.size(); ++i) {
        EXPECT_EQ(tiers[i].playsNeeded, plays[i]) << tiers[i].ID;
        ASSERT_FALSE(tiers[i].gifts.empty()) << tiers[i].ID;
        for (const auto& gift : tiers[i].gifts) {
            // The reference has to resolve before isGift is read. The flag matters because
            // GiftSkin does nothing for a skin without it, so a tier naming an ordinary skin would
            // give the player nothing.
            ASSERT_TRUE(gift.data()) << gift.id;
            EXPECT_TRUE(gift.data()->isGift) << gift.id;
        }
    }
    EXPECT_TRUE(tiers[0].isUnlocked()) << "the first tier needs no plays";
    EXPECT_TRUE(tiers[0].gifts[0].data()->isUnlocked()) << "and its gift is given at the first start";
    EXPECT_FALSE(tiers[1].isUnlocked());

    ASSERT_TRUE(game::VehicleUnlockManager::instance);
    const auto& vehicles = game::VehicleUnlockManager::instance->vehicles;
    ASSERT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles[0].playsToFill, 4);
    EXPECT_EQ(vehicles[1].playsToFill, 6);
    for (const auto& vehicle : vehicles) {
        // Both halves are needed: the entry must be marked as a skin reward and its id must exist
        // in the catalogue, or the next line would dereference null.
        ASSERT_TRUE(vehicle.isSkin && vehicle.skin.data()) << vehicle.ID;
        EXPECT_TRUE(vehicle.skin.data()->isGift) << vehicle.ID;
    }
}

TEST_F(SceneCatalogue, PurchasesAreLiveAndTheTruckWearsItsSkins) {
    ASSERT_TRUE(game::BuyHealth::instance);
    EXPECT_TRUE(game::BuyHealth::instance->gameObject().activeInHierarchy());
    const auto* vehicles = host->world().FindObjectOfType<game::BuyVehicle>();
    ASSERT_TRUE(vehicles);
    EXPECT_TRUE(vehicles->gameObject().activeInHierarchy());
    ASSERT_FALSE(vehicles->allVehicles.empty());
    for (const auto& v : vehicles->allVehicles) EXPECT_TRUE(v) << "every vehicle of the list is a scene object";
    EXPECT_TRUE(host->world().FindObjectOfType<game::BuyBonus>());
    engine::SettingsStore& store = engine::Settings::Get();
    // The getters are typed: the bonus and the health are stored as floats and the vehicle index
    // as an integer. Reading with the wrong type would return the default of -1, just like a
    // missing key.
    EXPECT_FLOAT_EQ(store.GetFloat("BuyBonus", -1), 1);
    EXPECT_EQ(store.GetInt("BuyVehicle", -1), 0);
    EXPECT_FLOAT_EQ(store.GetFloat("BuyHealth", -1), 3) << "the vehicle's health, half a second after start";

    // The level's truck carries a paint and an accessory model.
    ASSERT_TRUE(game::PlayerReferences::instance);
    // Collects the types met in the loop. The final count of 2 also fails when the truck has no
    // TruckSkin at all, a case in which the loop body would never run.
    std::set<SkinManager::SkinType> types;
    for (const game::TruckSkin* skin :
         game::PlayerReferences::instance->transform().root().gameObject().GetComponentsInChildren<game::TruckSkin>(
             true)) {
        types.insert(skin->skinType);
        // A display model also shows skins that are not owned, so this flag set on the level's
        // truck would let it wear them.
        EXPECT_FALSE(skin->isDisplayModel);
        for (const auto& entry : skin->skinData) {
            for (const auto& mesh : entry.meshes) EXPECT_TRUE(mesh);
            if (skin->skinType == SkinManager::SkinType::ACCESORIES) {
                // Accessory entries are chosen by skin id, so an id missing from the catalogue
                // could never be shown. Paint entries are not held to this.
                EXPECT_TRUE(entry.type.data()) << entry.type.id;
                // A first installation has no worn accessory stored, so every accessory object
                // must still be hidden.
                for (const auto& object : entry.accesories) EXPECT_FALSE(object->activeSelf()) << "nothing is worn yet";
            }
        }
    }
    EXPECT_EQ(types.size(), 2u);
}

}  // namespace
