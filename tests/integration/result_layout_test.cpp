// The result screens of the real game scene laid out at 16:9 and 20:9, with either button placement:
// every part of a card is on the card, the card is on the screen, and no two parts cover each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/level/LevelStartManager.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/vehicle/WinTrigger.h"
#include "sdk/core/ABTestManager.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using engine::ui::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = a.Intersect(b);
    return i.width() > 0.5f && i.height() > 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
           inner.max().x <= outer.max().x + 0.5f && inner.max().y <= outer.max().y + 0.5f;
}

class ResultLayout : public GameFixture {
protected:
    Rect Bounds(const std::string& path) {
        engine::GameObject* g = world_->Find(path);
        EXPECT_TRUE(g) << path;
        return g ? g->GetComponent<engine::ui::RectTransform>()->ScreenBounds() : Rect{};
    }
    void CheckCard(const std::string& card, const std::vector<std::string>& parts, const std::string& row) {
        engine::ui::UISystem::Of(*world_).Refresh();
        const Rect screen{{0, 0}, engine::ui::UISystem::Of(*world_).screenSize()};
        const Rect cardRect = Bounds(card);
        EXPECT_TRUE(Inside(cardRect, screen)) << row << ": the card leaves the screen";
        std::vector<Rect> rects;
        for (const std::string& part : parts) {
            rects.push_back(Bounds(card + "/" + part));
            EXPECT_TRUE(Inside(rects.back(), cardRect)) << row << ": " << part << " leaves the card";
        }
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << row << ": " << parts[i] << " covers " << parts[j];
    }
};

TEST_F(ResultLayout, TheResultCardsFitAtSixteenAndTwentyByNine) {
    StartAtLevel(0, false);
    RunFor(0.5);
    game::UILevelComplete* complete = game::UILevelComplete::instance.get();
    game::UIFailScreen* fail = game::UIFailScreen::instance.get();
    ASSERT_TRUE(complete && fail);
    // The reverse hint is on show too.
    game::LevelStartManager::isCurrentLevelReverse = true;
    game::WinTrigger::reverseParked = false;
    for (const glm::vec2 size : {glm::vec2(1920, 1080), glm::vec2(2400, 1080), glm::vec2(1280, 720)}) {
        engine::ui::UISystem::Of(*world_).SetScreenSize(size);
        for (const bool alternate : {false, true}) {
            Zentari::HyperCasual::ABTestManager::useAlternateButtonPlacements = alternate;
            const std::string row = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) +
                                    (alternate ? ", alternate placement" : "");
            complete->Show();
            ASSERT_TRUE(RunUntil([&] { return complete->sequenceDone(); }, 20)) << row;
            ASSERT_TRUE(complete->reversePrompt->activeSelf());
            CheckCard(
                "Canvas/Level Complete/Panel/Card",
                {"Header", "Star 0", "Star 1", "Star 2", "Reverse Prompt", "Score", "Total", "Collect x3", "Skip"},
                row);
            complete->HideInstant();
            fail->Show_WithText(game::LevelFailState::NoTime);
            RunFor(0.5);
            CheckCard("Canvas/Level Fail/Panel/Card", {"Header", "Reason", "Revive", "Retry"}, row);
            fail->HideInstant();
        }
    }
}

}  // namespace
}  // namespace integration
