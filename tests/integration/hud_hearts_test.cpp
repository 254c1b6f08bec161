// The HUD of the real game scene shows five heart icons, as many of them full as the vehicle has health:
// at the start of play, after health is bought mid-run, as hits empty them, and after a revive.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "game/economy/BuyHealth.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/vehicle/TruckEvents.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

// "F" for a full heart, "E" for an emptied one, "." for an icon not in use.
std::string Hearts() {
    const game::UIRefs* refs = game::UIRefs::Find();
    std::string out;
    for (size_t i = 0; refs && i < refs->hearts.size(); ++i) {
        const bool full = refs->hearts[i]->activeSelf();
        const bool empty = i < refs->emptyHearts.size() && refs->emptyHearts[i]->activeSelf();
        out += full ? (empty ? "?" : "F") : (empty ? "E" : ".");
    }
    return out;
}

class HudHearts : public GameFixture {};

TEST_F(HudHearts, AHeartForEachPointOfHealthThroughPurchasesHitsAndARevive) {
    engine::Settings::Get().SetInt("Coin", 500);
    StartAtLevel(1, false);
    RunFor(1);  // past the first-install health
    ASSERT_TRUE(game::UIManager::instance);
    game::UIManager::instance->PlayGame();
    RunFor(0.1);
    EXPECT_EQ(Hearts(), "FFF..");

    game::PlayerReferences* player = game::PlayerReferences::instance.get();
    game::TruckEvents* truck = player->transform().root().gameObject().GetComponentInChildren<game::TruckEvents>(true);
    ASSERT_TRUE(game::BuyHealth::instance && truck);
    game::BuyHealth::instance->Buyhealth();
    RunFor(0.1);
    EXPECT_EQ(player->playerHealth, 4);
    EXPECT_EQ(Hearts(), "FFFF.") << "bought health shows at once";

    truck->HandleContact(6.0f, truck->tagToDetectForLoss, player->transform().position());
    RunFor(1.2);
    truck->HandleContact(6.0f, truck->tagToDetectForLoss, player->transform().position());
    RunFor(0.1);
    EXPECT_EQ(Hearts(), "EEFF.") << "emptied left to right";

    game::BuyHealth::instance->ResetPlayerHealth();
    RunFor(0.1);
    EXPECT_EQ(Hearts(), std::string(static_cast<size_t>(player->playerHealth), 'F') +
                            std::string(5 - static_cast<size_t>(player->playerHealth), '.'))
        << "a revive shows the health it restored";
}

}  // namespace
}  // namespace integration
