// The shop and the other screens of the real game scene laid out at 16:9 and 20:9: every part of a card is
// on the card, the card is on the screen, and no two parts cover each other (the shop's three action
// buttons share one place, since only one shows at a time; so do the silhouette's two pictures).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/screens/UIShop.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using engine::ui::Rect;

// Half a unit of slack in both directions: two parts that share an edge, or a strip 100 wide but
// only 0.4 tall, do not count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = a.Intersect(b);
    return i.width() > 0.5f && i.height() > 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
           inner.max().x <= outer.max().x + 0.5f && inner.max().y <= outer.max().y + 0.5f;
}

class ShopLayout : public GameFixture {
protected:
    // A part by its path, shown or not (the shop's action buttons, the take button): it is placed all the same.
    Rect Bounds(const std::string& path) {
        // Only the first name is looked up in the world and the rest from its transform:
        // "Canvas/Shop/Panel/Card" becomes "Canvas" and then "Shop/Panel/Card".
        const size_t slash = path.find('/');
        engine::GameObject* root = world_->Find(path.substr(0, slash));
        // With no slash the root itself is the part; a missing root ends as null here and fails
        // the check below.
        engine::Transform* t = root && slash != std::string::npos ? root->transform().Find(path.substr(slash + 1))
                                                                  : (root ? &root->transform() : nullptr);
        engine::GameObject* g = t ? &t->gameObject() : nullptr;
        // A fatal assertion cannot be used in a function that returns a value, so a missing part
        // is reported and an empty rectangle lets the remaining parts be checked.
        EXPECT_TRUE(g) << path;
        return g ? g->GetComponent<engine::ui::RectTransform>()->ScreenBounds() : Rect{};
    }
    // `groups` of parts: parts of one group may share a place, parts of different groups may not.
    void CheckCard(const std::string& card, const std::vector<std::vector<std::string>>& groups,
                   const std::string& row) {
        // Comes before any bounds are read, because the caller may just have changed the screen
        // size or shown the card.
        engine::ui::UISystem::Of(*world_).Refresh();
        const Rect screen{{0, 0}, engine::ui::UISystem::Of(*world_).screenSize()};
        const Rect cardRect = Bounds(card);
        EXPECT_TRUE(Inside(cardRect, screen)) << row << ": " << card << " leaves the screen";
        // Entry i here and entry i of rects describe the same part; the number is the index of its
        // group.
        std::vector<std::pair<size_t, std::string>> parts;
        std::vector<Rect> rects;
        for (size_t g = 0; g < groups.size(); ++g)
            for (const std::string& part : groups[g]) {
                parts.emplace_back(g, part);
                rects.push_back(Bounds(card + "/" + part));
                EXPECT_TRUE(Inside(rects.back(), cardRect)) << row << ": " << part << " leaves " << card;
            }
        // Each pair is compared once. In the shop, Buy and Watch are both in group 7 and are
        // skipped, while Description, in group 6, is compared with each of them.
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (parts[i].first != parts[j].first) {
                    EXPECT_FALSE(Overlap(rects[i], rects[j]))
                        << row << ": " << parts[i].second << " covers " << parts[j].second;
                }
    }
};

TEST_F(ShopLayout, TheScreensCardsFitAtSixteenAndTwentyByNine) {
    // No driver, so nothing taps the screens while they are measured.
    StartAtLevel(0, false);
    RunFor(0.5);
    game::UIShop* shop = game::UIShop::instance.get();
    ASSERT_TRUE(shop);
    // Every gift given: the colour tab at its fullest.
    for (const char* id : {"PAINT_BLACK", "PAINT_WHITE", "PAINT_PURPLE", "PAINT_ORANGE", "PAINT_CAMO"})
        if (game::SkinManager::Skin* skin = game::SkinManager::GetData(id)) skin->GiftSkin();
    // Has to follow the gifts, so that the shop is filled with them already given.
    shop->Populate();
    // Shows one screen at a time and hides it again before the next. A fatal assertion inside
    // check leaves only that lambda, so the screen is still hidden and the other screens still
    // run.
    const auto shown = [&](const char* holder, const auto& check) {
        game::UIBaseScreen* screen = world_->Find(holder)->GetComponent<game::UIBaseScreen>();
        ASSERT_TRUE(screen) << holder;
        screen->Show();
        RunFor(0.5);
        check();
        screen->HideInstant();
    };
    // 1920 by 1080 and 1280 by 720 are both 16:9, at two resolutions; 2400 by 1080 is 20:9.
    for (const glm::vec2 size : {glm::vec2(1920, 1080), glm::vec2(2400, 1080), glm::vec2(1280, 720)}) {
        engine::ui::UISystem::Of(*world_).SetScreenSize(size);
        const std::string row = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        shown("Canvas/Shop", [&] {
            CheckCard("Canvas/Shop/Panel/Card",
                      {{"Header"},
                       {"Colours Tab"},
                       {"Accessories Tab"},
                       {"Colours", "Accessories"},
                       {"Display"},
                       {"Pages"},
                       {"Description"},
                       {"Buy", "Watch", "Equip"}},
                      row);
            // The tiles are measured after switching the skin type, and the second toggle below
            // switches back, so every screen size starts from the same tab.
            shop->ToggleSkinType();
            engine::ui::UISystem::Of(*world_).Refresh();
            // With no tiles the loop below would pass without checking anything.
            ASSERT_FALSE(shop->handSkinShopItems.empty());
            for (const auto& tile : shop->handSkinShopItems) {
                const Rect tileRect = tile->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
                EXPECT_TRUE(Inside(tileRect, Bounds("Canvas/Shop/Panel/Card/Colours"))) << row << ": " << tile->skin.id;
            }
            shop->ToggleSkinType();
        });
        // From here on each part is a group of its own, so every pair is compared. The silhouette
        // counts as one part, and its pictures are not compared with each other.
        shown("Canvas/Unlock Progress", [&] {
            CheckCard("Canvas/Unlock Progress/Panel/Card",
                      {{"Header"}, {"Silhouette"}, {"Progress"}, {"Tier"}, {"Get It"}, {"Continue"}}, row);
        });
        shown("Canvas/Gift", [&] {
            CheckCard("Canvas/Gift/Panel/Card", {{"Header"}, {"Unlock Title"}, {"Icon"}, {"Claim"}}, row);
        });
        shown("Canvas/Settings", [&] {
            CheckCard("Canvas/Settings/Panel/Card",
                      {{"Header"}, {"Sound"}, {"Haptics"}, {"Consent"}, {"Privacy"}, {"Terms"}}, row);
        });
        // Nine groups of one give 36 pairs, so the stars are also checked against their
        // neighbours.
        shown("Canvas/Rating", [&] {
            CheckCard("Canvas/Rating/Panel/Card",
                      {{"Header"},
                       {"Question"},
                       {"Star 0"},
                       {"Star 1"},
                       {"Star 2"},
                       {"Star 3"},
                       {"Star 4"},
                       {"Rate"},
                       {"Later"}},
                      row);
        });
        shown("Canvas/New World", [&] { CheckCard("Canvas/New World/Panel/Card", {{"Title"}, {"Next"}}, row); });
    }
}

}  // namespace
}  // namespace integration
