/*
 * Builds small trees of UI elements under the fixture's canvas, has them laid out and compares the
 * resulting rectangles and screen corners with numbers worked out by hand. A test sets fields on
 * the components, calls ui.Refresh() or Frame(), and then reads rect() or ScreenCorners(), so that
 * the change has been laid out first. Corners are in pixels with y upwards, starting at the
 * bottom-left and going clockwise: index 1 is the top-left, index 2 the top-right. The font test
 * stands apart and needs no canvas.
 */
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
    // The reference is 1920x1080. The first three screens have its shape, so width and height ask
    // for the same scale and the match value makes no difference. At 2400x1080 they disagree:
    // match 0 follows the width, 2400 / 1920 = 1.25, and match 1 the height, 1080 / 1080 = 1.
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
        // The canvas rectangle is in scaled units and must fill the screen once multiplied back:
        // 2400 / 1.25 = 1920 units in the fourth case, the full 2400 units in the fifth.
        EXPECT_NEAR(c->rect().width() * c->scaleFactor(), k.screen.x, 0.01f);
    }
    ui.SetScreenSize({0, 100});  // refused
    // The size of the last table row is still in force.
    EXPECT_EQ(ui.screenSize(), glm::vec2(2400, 1080));
}

TEST_F(UiFixture, AnchorsPivotRotationAndScaleGiveScreenCorners) {
    ui.SetScreenSize({3840, 2160});  // scale 2
    // With stretched anchors the given size is added to the span between them, so zero means
    // exactly that span: half of 1920 by the whole 1080.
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
    // The pivot sits on the icon's own top-right corner, 10 units right of the panel's: (970,
    // 1080) in units, (1940, 2160) in pixels at scale 2.
    EXPECT_NEAR(corners[2].x, (960 + 10) * 2, 1e-3f);  // top-right
    EXPECT_NEAR(corners[2].y, 2160, 1e-3f);
    EXPECT_NEAR(corners[0].x, (960 + 10 - 100) * 2, 1e-3f);  // bottom-left
    EXPECT_NEAR(corners[0].y, 2160 - 100, 1e-3f);
    EXPECT_NEAR(icon->transform().position().x, 1940, 1e-3f);  // the pivot, in pixels

    // Before the turn the icon measures 200x100 pixels, and the x scale of 2 makes it 400x100. The
    // bottom-left corner is then (-400, -100) from the pivot, and a quarter turn takes (x, y) to
    // (-y, x), giving (100, -400).
    ir->SetRotation(90);
    icon->transform().SetLocalScale({2, 1, 1});
    ui.Refresh();
    corners = ir->ScreenCorners();
    // Turned a quarter counter-clockwise about the pivot: the bottom-left corner goes right of it.
    EXPECT_NEAR(corners[0].x, 1940 + 100, 1e-2f);
    EXPECT_NEAR(corners[0].y, 2160 - 400, 1e-2f);

    // The round trip is made with the turn and scale still applied, so neither may shift the
    // pivot.
    ir->SetScreenPosition({1000, 1000});
    ui.Refresh();
    EXPECT_NEAR(glm::length(ir->ScreenPosition() - glm::vec2(1000, 1000)), 0, 1e-2f);
}

TEST_F(UiFixture, LayoutGroupsPlaceActiveChildrenUnlessDisabled) {
    GameObject* row = Element("Row", canvas, {0, 0}, {400, 100}, false);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {5, 5, 0, 0};
    // With forced expansion off, the expected positions come from padding, child widths and
    // spacing alone.
    h->childForceExpandWidth = false;
    GameObject* a = Element("A", row, {0, 0}, {50, 20});
    GameObject* hidden = Element("Hidden", row, {0, 0}, {50, 20});
    GameObject* b = Element("B", row, {0, 0}, {60, 20});
    hidden->SetActive(false);
    ui.Refresh();
    // Pixels can be compared with layout units here because the canvas runs at scale 1 on the
    // fixture's starting screen.
    auto left = [](GameObject* g) { return g->GetComponent<RectTransform>()->ScreenCorners()[0].x; };
    const float rowLeft = row->GetComponent<RectTransform>()->ScreenCorners()[0].x;
    EXPECT_NEAR(left(a) - rowLeft, 5, 1e-3f);
    // The hidden child takes neither width nor spacing; if it counted, B would start at 125
    // instead of 65.
    EXPECT_NEAR(left(b) - rowLeft, 5 + 50 + 10, 1e-3f);

    h->SetEnabled(false);
    // A working group would put B back at 65 on the refresh; with the group disabled the shift
    // stands, 65 + 100 = 165.
    b->GetComponent<RectTransform>()->anchoredPosition.x += 100;
    ui.Refresh();
    EXPECT_NEAR(left(b) - rowLeft, 165, 1e-3f);  // left where it was put

    GameObject* grid = Element("Grid", canvas, {0, 0}, {300, 300}, false);
    auto* gl = grid->AddComponent<GridLayoutGroup>();
    gl->cellSize = {100, 100};
    // The 300 wide grid has room for three columns of 100, so it is the constraint of two that
    // sends the third cell to a second row.
    gl->constraint = GridConstraint::FixedColumnCount;
    gl->constraintCount = 2;
    std::vector<GameObject*> cells;
    // The cells ask for 1x1, but the group's cellSize decides their size and step.
    for (int i = 0; i < 3; ++i) cells.push_back(Element("Cell" + std::to_string(i), grid, {0, 0}, {1, 1}));
    ui.Refresh();
    const auto top = grid->GetComponent<RectTransform>()->ScreenCorners()[1];
    const auto third = cells[2]->GetComponent<RectTransform>()->ScreenCorners()[1];
    EXPECT_NEAR(third.x - top.x, 0, 1e-3f);
    EXPECT_NEAR(top.y - third.y, 100, 1e-3f);  // second row
    // Three cells in two columns make two rows, so the preferred size is 2 x 100 each way,
    // whatever the grid's own 300x300.
    EXPECT_EQ(gl->PreferredSize(*grid->GetComponent<RectTransform>()), glm::vec2(200, 200));
}

// Where a row or column puts two children, A (50x20) and B (60x40), 10 apart:
// x and y from the group's top-left corner (y downwards), and their sizes.
struct LayoutCase {
    // Becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    bool vertical;
    TextAnchor alignment;
    bool reverse;
    // Lets the group set the children's widths, which the flexible weights rely on. In a 400 wide
    // row the spare 400 - 50 - 10 - 60 = 280 splits into 70 and 210, so A gets 120, B gets 270 and
    // starts at 120 + 10 = 130.
    bool controlWidth;
    glm::vec2 flexibleWidths;  // A's and B's LayoutElement.flexibleWidth (0: none)
    glm::vec4 a, b;            // x, y, width, height
};

class RowsAndColumns : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The group is 400 long and 100 across. For a row aligned middle right the content is 50 + 10 + 60
// = 120 long, so A starts at 400 - 120 = 280 and B at 340, centred at (100 - 20) / 2 = 40 and (100
// - 40) / 2 = 30. Reversed, B comes first at 0 and A follows at 60 + 10 = 70.
TEST_P(RowsAndColumns, PlaceChildrenByAlignmentWeightsAndOrder) {
    const LayoutCase& c = GetParam();
    GameObject* group = Element("Group", canvas, {0, 0}, c.vertical ? glm::vec2(100, 400) : glm::vec2(400, 100), false);
    // The shared base lets one set of assignments serve both directions; the cast gives the two
    // branches of the conditional a common type.
    HorizontalOrVerticalLayoutGroup* layout =
        c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(group->AddComponent<VerticalLayoutGroup>())
                   : group->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->childAlignment = c.alignment;
    layout->reverseArrangement = c.reverse;
    layout->childControlWidth = c.controlWidth;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    GameObject* a = Element("A", group, {0, 0}, {50, 20});
    GameObject* b = Element("B", group, {0, 0}, {60, 40});
    // A zero weight adds no LayoutElement, so those cases also cover children that have none.
    if (c.flexibleWidths.x > 0) a->AddComponent<LayoutElement>()->flexibleWidth = c.flexibleWidths.x;
    if (c.flexibleWidths.y > 0) b->AddComponent<LayoutElement>()->flexibleWidth = c.flexibleWidths.y;
    ui.Refresh();

    const glm::vec2 topLeft = group->GetComponent<RectTransform>()->ScreenCorners()[1];
    // Screen y grows upwards while the table counts down from the group's top edge, hence the
    // swapped subtraction for y.
    auto placed = [&](GameObject* g) {
        const auto corners = g->GetComponent<RectTransform>()->ScreenCorners();
        return glm::vec4(corners[0].x - topLeft.x, topLeft.y - corners[1].y, corners[2].x - corners[0].x,
                         corners[1].y - corners[0].y);
    };
    for (const auto& [child, expected] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
        const glm::vec4 got = placed(child);
        // One distance over all four components catches an error in position or size.
        EXPECT_LT(glm::length(got - expected), 1e-3f)
            << child->name() << " at " << got.x << "," << got.y << " size " << got.z << "x" << got.w;
    }
}

// One row a case reads better than one field a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RowsAndColumns,
    ::testing::Values(
        LayoutCase{"RowMiddleRight", false, TextAnchor::MiddleRight, false, false, {0, 0}, {280, 40, 50, 20},
                   {340, 30, 60, 40}},
        LayoutCase{"RowLowerLeft", false, TextAnchor::LowerLeft, false, false, {0, 0}, {0, 80, 50, 20},
                   {60, 60, 60, 40}},
        // 280 spare units shared 1:3 on top of the preferred widths.
        LayoutCase{"FlexibleWeightsShareTheExtraSpace", false, TextAnchor::UpperLeft, false, true, {1, 3},
                   {0, 0, 120, 20}, {130, 0, 270, 40}},
        LayoutCase{"Column", true, TextAnchor::UpperLeft, false, false, {0, 0}, {0, 0, 50, 20}, {0, 30, 60, 40}},
        LayoutCase{"ColumnLowerRight", true, TextAnchor::LowerRight, false, false, {0, 0}, {50, 330, 50, 20},
                   {40, 360, 60, 40}},
        LayoutCase{"RowReversed", false, TextAnchor::UpperLeft, true, false, {0, 0}, {70, 0, 50, 20}, {0, 0, 60, 40}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// The fitter sizes its element to what its layout group needs, on the axes it is told.
TEST_F(UiFixture, ContentSizeFitterTakesThePreferredSizeOfItsGroup) {
    struct Case {
        FitMode horizontal, vertical;
        // The group needs 130x46: widths, spacing and padding add up along the row, while across
        // it the tallest child counts, 40 plus 3 above and below. An unconstrained axis keeps the
        // row's own 300.
        glm::vec2 size;
    };
    const Case cases[] = {{FitMode::PreferredSize, FitMode::PreferredSize, {5 + 50 + 10 + 60 + 5, 3 + 40 + 3}},
                          {FitMode::PreferredSize, FitMode::Unconstrained, {130, 300}},
                          {FitMode::Unconstrained, FitMode::PreferredSize, {300, 46}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fit to " << c.size.x << "x" << c.size.y);
        GameObject* row = Element("Row", canvas, {0, 0}, {300, 300}, false);
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 10;
        h->padding = {5, 5, 3, 3};
        Element("A", row, {0, 0}, {50, 20});
        Element("B", row, {0, 0}, {60, 40});
        auto* fitter = row->AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = c.horizontal;
        fitter->verticalFit = c.vertical;
        ui.Refresh();
        const glm::vec2 size = row->GetComponent<RectTransform>()->rect().size;
        EXPECT_LT(glm::length(size - c.size), 1e-3f) << size.x << "x" << size.y;
        // The row is removed and a frame run before the next pass builds its own under the same
        // canvas.
        world.Destroy(row);
        Frame();
    }
}

TEST(Fonts, DefaultFontDrawsInfinityAndLatin1) {
    const Font& f = Font::Default();
    // U+00FF is the last Latin-1 character; the infinity sign, U+221E, lies outside that block and
    // is checked by itself.
    for (char32_t c : {U'A', U'\u00e9', U'\u00ff', U'\u221e', U'\u00a3'})
        EXPECT_TRUE(f.HasGlyph(c)) << static_cast<int>(c);
    EXPECT_EQ(DrawableText(f, "\xe2\x88\x9e lives \xc3\xa9t\xc3\xa9"), "\xe2\x88\x9e lives \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(DrawableText(f, "\xe6\xbc\xa2!"), "?!");  // a character the face lacks
    // The literal is split because a hex escape takes in every hex digit that follows, so the b
    // would join \xff. That byte never occurs in UTF-8, and the last two begin a three-byte
    // character that the end of the text cuts off, which gives one '?' for both.
    EXPECT_EQ(DrawableText(f,
                           "a\xff"
                           "b\xe2\x88"),
              "a?b?");  // malformed bytes: one '?' per bad sequence
}

TEST_F(UiFixture, AnInactivePanelChangedWhileHiddenIsLaidOutAfreshWhenShown) {
    GameObject* panel = Element("Panel", canvas, {0, 0}, {400, 200});
    GameObject* icon = Element("Icon", panel, {50, 0}, {100, 100});
    Frame();
    panel->SetActive(false);
    Frame();
    auto* pr = panel->GetComponent<RectTransform>();
    pr->anchoredPosition = {300, 0};  // moved while hidden
    // This frame runs with the move made but the panel inactive, so the new position must still be
    // picked up once the panel is shown.
    Frame();
    panel->SetActive(true);
    Frame();
    const Rect b = icon->GetComponent<RectTransform>()->ScreenBounds();
    // On the 1920 wide screen the centre is 960, the panel moved 300 and the icon sits 50 further,
    // so its middle is at 1310.
    EXPECT_NEAR(b.min.x + b.size.x * 0.5f, 960 + 300 + 50, 0.01f) << "the child follows its moved parent";
    // The panel covers this point too, from 1060 to 1460, and its child must be the one hit. At
    // its old place the icon ended at 1060 and would be missed.
    EXPECT_EQ(ui.Raycast({960 + 350, 540}), icon);
}
