#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui;

TEST_F(UiFixture, CanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {{{1920, 1080}, 0.5f, 1},
                          {{3840, 2160}, 0.5f, 2},
                          {{1280, 720}, 0.5f, 2.0f / 3},
                          {{2400, 1080}, 0.0f, 1.25f},
                          {{2400, 1080}, 1.0f, 1}};
    auto* c = canvas->GetComponent<Canvas>();
    for (const Case& k : cases) {
        c->matchWidthOrHeight = k.match;
        ui.SetScreenSize(k.screen);
        ui.Refresh();
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y;
        EXPECT_NEAR(c->rect().width() * c->scaleFactor(), k.screen.x, 0.01f);
    }
    ui.SetScreenSize({0, 100});  // refused
    EXPECT_EQ(ui.screenSize(), glm::vec2(2400, 1080));
}

TEST_F(UiFixture, AnchorsPivotRotationAndScaleGiveScreenCorners) {
    ui.SetScreenSize({3840, 2160});  // scale 2
    GameObject* panel = Element("Panel", canvas, {0, 0}, {0, 0});
    auto* pr = panel->GetComponent<RectTransform>();
    pr->anchorMin = {0, 0};
    pr->anchorMax = {0.5f, 1};  // the left half of the canvas
    GameObject* icon = Element("Icon", panel, {10, 0}, {100, 50});
    auto* ir = icon->GetComponent<RectTransform>();
    ir->anchorMin = ir->anchorMax = {1, 1};  // the panel's top-right corner
    ir->pivot = {1, 1};
    ui.Refresh();
    EXPECT_EQ(pr->rect().size, glm::vec2(960, 1080));
    auto corners = ir->ScreenCorners();
    EXPECT_NEAR(corners[2].x, (960 + 10) * 2, 1e-3f);  // top-right
    EXPECT_NEAR(corners[2].y, 2160, 1e-3f);
    EXPECT_NEAR(corners[0].x, (960 + 10 - 100) * 2, 1e-3f);  // bottom-left
    EXPECT_NEAR(corners[0].y, 2160 - 100, 1e-3f);
    EXPECT_NEAR(icon->transform().position().x, 1940, 1e-3f);  // the pivot, in pixels

    ir->SetRotation(90);
    icon->transform().SetLocalScale({2, 1, 1});
    ui.Refresh();
    corners = ir->ScreenCorners();
    // Turned a quarter counter-clockwise about the pivot: the bottom-left corner goes right of it.
    EXPECT_NEAR(corners[0].x, 1940 + 100, 1e-2f);
    EXPECT_NEAR(corners[0].y, 2160 - 400, 1e-2f);

    ir->SetScreenPosition({1000, 1000});
    ui.Refresh();
    EXPECT_NEAR(glm::length(ir->ScreenPosition() - glm::vec2(1000, 1000)), 0, 1e-2f);
}

TEST_F(UiFixture, LayoutGroupsPlaceActiveChildrenUnlessDisabled) {
    GameObject* row = Element("Row", canvas, {0, 0}, {400, 100}, false);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {5, 5, 0, 0};
    h->childForceExpandWidth = false;
    GameObject* a = Element("A", row, {0, 0}, {50, 20});
    GameObject* hidden = Element("Hidden", row, {0, 0}, {50, 20});
    GameObject* b = Element("B", row, {0, 0}, {60, 20});
    hidden->SetActive(false);
    ui.Refresh();
    auto left = [](GameObject* g) { return g->GetComponent<RectTransform>()->ScreenCorners()[0].x; };
    const float rowLeft = row->GetComponent<RectTransform>()->ScreenCorners()[0].x;
    EXPECT_NEAR(left(a) - rowLeft, 5, 1e-3f);
    EXPECT_NEAR(left(b) - rowLeft, 5 + 50 + 10, 1e-3f);

    h->SetEnabled(false);
    b->GetComponent<RectTransform>()->anchoredPosition.x += 100;
    ui.Refresh();
    EXPECT_NEAR(left(b) - rowLeft, 165, 1e-3f);  // left where it was put

    GameObject* grid = Element("Grid", canvas, {0, 0}, {300, 300}, false);
    auto* gl = grid->AddComponent<GridLayoutGroup>();
    gl->cellSize = {100, 100};
    gl->constraint = GridConstraint::FixedColumnCount;
    gl->constraintCount = 2;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Element("Cell" + std::to_string(i), grid, {0, 0}, {1, 1}));
    ui.Refresh();
    const auto top = grid->GetComponent<RectTransform>()->ScreenCorners()[1];
    const auto third = cells[2]->GetComponent<RectTransform>()->ScreenCorners()[1];
    EXPECT_NEAR(third.x - top.x, 0, 1e-3f);
    EXPECT_NEAR(top.y - third.y, 100, 1e-3f);  // second row
    EXPECT_EQ(gl->PreferredSize(*grid->GetComponent<RectTransform>()), glm::vec2(200, 200));
}

TEST(Fonts, DefaultFontDrawsInfinityAndLatin1) {
    const Font& f = Font::Default();
    for (char32_t c : {U'A', U'\u00e9', U'\u00ff', U'\u221e', U'\u00a3'})
        EXPECT_TRUE(f.HasGlyph(c)) << static_cast<int>(c);
    EXPECT_EQ(DrawableText(f, "\xe2\x88\x9e lives \xc3\xa9t\xc3\xa9"), "\xe2\x88\x9e lives \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(DrawableText(f, "\xe6\xbc\xa2!"), "?!");  // a character the face lacks
    EXPECT_EQ(DrawableText(f,
                           "a\xff"
                           "b\xe2\x88"),
              "a?b?");  // malformed bytes: one '?' per bad sequence
}
