// The result screens and the pause menu of the real game scene laid out at 16:9 and 20:9, with either
// button placement: every part of a card is on the card, the card is on the screen, no two parts cover
// each other, and no caption runs out of its box. The promoted game's square beside the level complete
// card is on the screen and clear of the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/level/LevelStartManager.h"
#include "game/level/ScoreBreakDown.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIPauseScreen.h"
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

// Advances of the UI face (DejaVu Sans) in 1/2048 em, from the space to the tilde; other characters (arrows,
// symbols) count as a full em. The bold face runs about a tenth wider.
constexpr int kAdvance[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1589, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
// The renderer's font size is the face's line height, about 1.164 em.
constexpr float kEmPerLine = 1.0f / 1.164f;

float LineWidth(const std::string& line, const engine::ui::Text& text) {
    float em = 0;
    for (const char32_t c : engine::DecodeUtf8(line)) em += c >= 32 && c < 127 ? kAdvance[c - 32] / 2048.0f : 1.0f;
    const bool bold =
        text.fontStyle == engine::ui::FontStyle::Bold || text.fontStyle == engine::ui::FontStyle::BoldAndItalic;
    return em * (bold ? 1.1f : 1.0f) * kEmPerLine * static_cast<float>(text.fontSize);
}

// The caption's lines (wrapped at its box's width when it wraps) fit its box, in canvas units.
std::string Overflow(const engine::ui::Text& text) {
    const glm::vec2 box = text.gameObject().GetComponent<engine::ui::RectTransform>()->size();
    int lines = 0;
    for (const std::string& line : text.lines()) {
        const float width = LineWidth(line, text);
        if (!text.wrap && width > box.x + 0.5f) return "a line is " + std::to_string(int(width)) + " wide";
        lines += text.wrap && box.x > 0 ? std::max(1, static_cast<int>(std::ceil(width / box.x))) : 1;
    }
    const float height = lines * text.fontSize * text.lineSpacing;
    if (height > box.y + 0.5f)
        return std::to_string(lines) + " lines are " + std::to_string(int(height)) + " tall in " +
               std::to_string(int(box.y));
    return {};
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
        engine::GameObject* cardObject = world_->Find(card);
        ASSERT_TRUE(cardObject);
        CheckCaptions(*cardObject, row);
    }
    void CheckCaptions(engine::GameObject& under, const std::string& row) {
        for (const engine::ui::Text* text : under.GetComponentsInChildren<engine::ui::Text>()) {
            if (text->text.empty()) continue;
            const std::string overflow = Overflow(*text);
            EXPECT_TRUE(overflow.empty()) << row << ": \"" << text->text << "\" on " << text->gameObject().name()
                                          << " runs out of its box: " << overflow;
        }
    }
    // The square's frame, shown as it is with a square playing, is on the screen and beside the card.
    void CheckPromoSquare(const std::string& card, const std::string& square, const std::string& row) {
        // The frame and the picture are off until a square plays: found under the panel, active or not.
        engine::Transform* frameTransform = world_->Find(square)->transform().Find("Frame");
        ASSERT_TRUE(frameTransform) << square;
        engine::GameObject* frame = &frameTransform->gameObject();
        frame->SetActive(true);
        frameTransform->Find("Video")->gameObject().SetActive(true);
        engine::ui::UISystem::Of(*world_).Refresh();
        const Rect screen{{0, 0}, engine::ui::UISystem::Of(*world_).screenSize()};
        const Rect frameRect = Bounds(square + "/Frame");
        EXPECT_TRUE(Inside(frameRect, screen)) << row << ": the promoted game's square leaves the screen";
        EXPECT_FALSE(Overlap(frameRect, Bounds(card))) << row << ": the promoted game's square covers the card";
        for (const char* part : {"Video", "Caption", "Ad Mark"})
            EXPECT_TRUE(Inside(Bounds(square + "/Frame/" + std::string(part)), frameRect))
                << row << ": " << part << " leaves the square's frame";
        EXPECT_FALSE(Overlap(Bounds(square + "/Frame/Video"), Bounds(square + "/Frame/Caption")))
            << row << ": the caption covers the video";
        CheckCaptions(*frame, row);
        frame->SetActive(false);
    }
};

TEST_F(ResultLayout, TheResultCardsFitAtSixteenAndTwentyByNine) {
    StartAtLevel(0, false);
    RunFor(0.5);
    game::UILevelComplete* complete = game::UILevelComplete::instance.get();
    game::UIFailScreen* fail = game::UIFailScreen::instance.get();
    game::UIPauseScreen* pause = game::UIPauseScreen::instance.get();
    ASSERT_TRUE(complete && fail && pause);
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
            // The longest breakdown a level gives (every bonus line), and a total in four digits.
            const game::ScoreBreakDown longest(game::ScoreBreakDown::kCompletionScore * 5, 1200);
            complete->ScoreBreakDown->text = longest.GetFullString();
            complete->rewardAmount->text = std::to_string(longest.TotalScore());
            CheckCard(
                "Canvas/Level Complete/Panel/Card",
                {"Header", "Star 0", "Star 1", "Star 2", "Reverse Prompt", "Score", "Total", "Collect x3", "Skip"},
                row);
            CheckPromoSquare("Canvas/Level Complete/Panel/Card", "Canvas/Level Complete/Panel/Promo Square", row);
            complete->HideInstant();
            fail->Show_WithText(game::LevelFailState::NoTime);
            RunFor(0.5);
            CheckCard("Canvas/Level Fail/Panel/Card", {"Header", "Reason", "Revive", "Retry"}, row);
            fail->HideInstant();
            if (!alternate) {
                pause->Show();
                RunFor(0.5);
                CheckCard("Canvas/Pause/Panel/Card", {"Header", "Resume", "Restart"}, row);
                pause->HideInstant();
            }
        }
    }
}

}  // namespace
}  // namespace integration
