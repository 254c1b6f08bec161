/*
 * Checks which element a point hits and what the draw list holds, both asked directly of the
 * UISystem without stepping the world. SetUp builds a panel with a button inside it and an overlay
 * beside it, and each test then bends that tree with groups, masks, transforms or further
 * elements. The table test rebuilds the tree for every case, so one case cannot affect the next.
 * Hits and drawing treat alpha 0 differently: such an element is not drawn but still blocks the
 * pointer.
 */
#include <gtest/gtest.h>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui;

class HitTesting : public UiFixture {
protected:
    void SetUp() override {
        // Panel covers x 260 to 860 and y 240 to 840, Button x 560 to 760 and y 490 to 590. The
        // points in the cases are measured against these edges.
        panel = Element("Panel", canvas, {-400, 0}, {600, 600});  // centre (560, 540)
        button = Element("Button", panel, {100, 0}, {200, 100});  // centre (660, 540)
        group = panel->AddComponent<CanvasGroup>();
        overlay = Element("Overlay", canvas, {400, 0}, {400, 400});  // centre (1360, 540)
    }
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    GameObject* overlay = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(HitTesting, TopmostTargetThroughNestedRectsAndGroups) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        glm::vec2 point;
        const char* expected;  // nullptr = nothing
    };
    // The setups reach the elements through this when they run, so they change the tree rebuilt
    // for their case, not the one alive when the table was made.
    const std::vector<Case> cases = {
        {"child over its parent", [] {}, {660, 540}, "Button"},
        {"parent around the child", [] {}, {300, 540}, "Panel"},
        {"outside everything", [] {}, {100, 100}, nullptr},
        {"edge is inside", [] {}, {760, 590}, "Button"},
        {"child not a raycast target",
         [this] { button->GetComponent<Image>()->raycastTarget = false; },
         {660, 540},
         "Panel"},
        {"group not blocking", [this] { group->blocksRaycasts = false; }, {660, 540}, nullptr},
        {"group transparent still blocks", [this] { group->alpha = 0; }, {660, 540}, "Button"},
        {"inactive child", [this] { button->SetActive(false); }, {660, 540}, "Panel"},
        {"disabled graphic", [this] { button->GetComponent<Image>()->SetEnabled(false); }, {660, 540}, "Panel"},
        {"scaled-down child",
         [this] {
             // Half size leaves x 610 to 710, so x 740 meets only the panel. In the next case a 90
             // degree turn makes the button reach y 640 instead of 590.
             button->transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         {740, 540},
         "Panel"},
        {"rotated child", [this] { button->GetComponent<RectTransform>()->SetRotation(90); }, {660, 620}, "Button"},
        {"later sibling on top",
         [this] {
             GameObject* cover = Element("Cover", canvas, {-300, 0}, {50, 50});
             (void)cover;
         },
         {660, 540},
         "Cover"},
        {"overlap with a later canvas",
         [this] {
             GameObject* top = MakeCanvas();
             top->GetComponent<Canvas>()->sortingOrder = 5;
             Element("Popup", top, {0, 0}, {1920, 1080});
             canvas->GetComponent<Canvas>()->sortingOrder = 0;
         },
         {660, 540},
         "Popup"},
        {"child group ignoring a non-blocking parent",
         [this] {
             group->blocksRaycasts = false;
             button->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         {660, 540},
         "Button"},
    };
    for (const Case& c : cases) {
        // Every case on a tree of its own.
        for (GameObject* root : world.RootObjects()) world.DestroyImmediate(root);
        // The canvas must be replaced before SetUp(), which hangs the new elements on it and
        // refreshes the fixture's pointers.
        canvas = MakeCanvas();
        SetUp();
        c.setup();
        GameObject* hit = ui.Raycast(c.point);
        if (c.expected) {
            ASSERT_NE(hit, nullptr) << c.what;
            EXPECT_EQ(hit->name(), c.expected) << c.what;
        } else {
            EXPECT_EQ(hit, nullptr) << c.what;
        }
    }
}

TEST_F(HitTesting, MasksClipHitsAndDrawing) {
    GameObject* view = Element("View", canvas, {400, 300}, {200, 100}, false);  // x 1260..1460, y 790..890
    view->AddComponent<RectMask2D>();
    // Item covers y 710 to 810 and the mask y 790 to 890, so only 790 to 810 can be hit.
    GameObject* item = Element("Item", view, {0, -80}, {200, 100});  // half below the view
    EXPECT_EQ(ui.Raycast({1360, 800})->name(), "Item");
    ASSERT_NE(ui.Raycast({1360, 720}), nullptr);
    EXPECT_EQ(ui.Raycast({1360, 720})->name(), "Overlay");  // the clipped half lets the point through
    // Now at y 290 to 390, wholly outside the mask, so it must be missing from the list
    // altogether.
    item->GetComponent<RectTransform>()->anchoredPosition = {0, -500};
    bool drawn = false;
    for (const UIDrawItem& d : ui.BuildDrawList()) drawn = drawn || d.object == item;
    EXPECT_FALSE(drawn);
}

TEST_F(HitTesting, DrawListCarriesInheritedAlphaAndOrder) {
    group->alpha = 0.5f;
    auto* inner = button->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    button->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    button->GetComponent<Image>()->sprite = {"ui/button"};
    auto* image = button->GetComponent<Image>();
    image->type = ImageType::Filled;
    image->SetFillAmount(1.7f);
    GameObject* label = Element("Label", button, {0, 0}, {200, 100}, false);
    auto* text = label->AddComponent<Text>();
    text->text = "x \xe2\x88\x9e";
    text->fontSize = 30;
    // Twice the fixture's 1920x1080, so the canvas scale is 2: the 200x100 button becomes 400x200
    // and font size 30 becomes 60.
    ui.SetScreenSize({3840, 2160});
    const auto items = ui.BuildDrawList();
    std::vector<std::string> names;
    for (const auto& d : items) names.push_back(d.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Button", "Label", "Overlay"}));
    const UIDrawItem& b = items[1];
    // The alphas of both groups multiply with the colour's own: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(b.color.a, 0.8f * 0.25f, 1e-5f);
    EXPECT_EQ(b.picture, "ui/button");
    EXPECT_FLOAT_EQ(b.fillAmount, 1.0f);  // clamped
    EXPECT_EQ(b.size, glm::vec2(400, 200));
    EXPECT_EQ(items[2].kind, UIDrawItem::Kind::Text);
    EXPECT_FLOAT_EQ(items[2].fontSize, 60);
    EXPECT_EQ(items[2].text, "x \xe2\x88\x9e");

    group->alpha = 0;  // invisible elements are not drawn
    // Only Overlay is left, as it lies outside the panel's group.
    EXPECT_EQ(ui.BuildDrawList().size(), 1u);
}
