/*
 * Feeds touches and mouse moves to the input system and checks which element answers and how. A
 * Frame() lets the UI route the input to its handlers, so a test that wants separate press, drag
 * and release events steps a frame between them. The handlers append to a log, a counter or a list
 * of values, which is then compared with what should have fired. Elements are placed from the
 * centre (960, 540) of the screen with y growing upwards, and the expected numbers follow from
 * their sizes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui;

class Routing : public UiFixture {
protected:
    std::vector<std::string> log;
};

TEST_F(Routing, PressDragAndEndGoToTheWheelHandlers) {
    GameObject* wheel = Element("Wheel", canvas, {0, 0}, {300, 300});  // centre (960, 540)
    auto* trigger = wheel->AddComponent<EventTrigger>();
    trigger->AddListener(PointerEventKind::Down,
                         [&](PointerEventData& d) { log.push_back("down " + std::to_string(int(d.position.x))); });
    trigger->AddListener(PointerEventKind::Drag,
                         [&](PointerEventData& d) { log.push_back("drag " + std::to_string(int(d.position.x))); });
    trigger->AddListener(PointerEventKind::EndDrag, [&](PointerEventData&) { log.push_back("end"); });

    input.TouchDown(0, {1000, 600});
    Frame();
    input.TouchMove(0, {1005, 600});  // under the drag threshold
    Frame();
    input.TouchMove(0, {1100, 600});
    Frame();
    input.TouchMove(0, {1400, 900});  // outside the wheel: the drag stays with it
    Frame();
    input.TouchUp(0, {1400, 900});
    Frame();
    // The move to 1005 leaves no entry. The wheel ends at x 1110 and y 690, so the drag to (1400,
    // 900) arrives only because the press began on the wheel.
    EXPECT_EQ(log, (std::vector<std::string>{"down 1000", "drag 1100", "drag 1400", "end"}));

    log.clear();
    Tap({960, 540});  // a press without a drag ends no drag
    EXPECT_EQ(log, std::vector<std::string>{"down 960"});
}

TEST_F(Routing, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    GameObject* go = Element("Ok", canvas, {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);

    input.TouchDown(0, {960, 540});  // released elsewhere: no click
    Frame();
    input.TouchUp(0, {200, 200});
    Frame();
    EXPECT_EQ(clicks, 1);

    go->AddComponent<CanvasGroup>()->interactable = false;  // blocked by a group
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Press());
    go->GetComponent<CanvasGroup>()->interactable = true;
    button->interactable = false;
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;

    // The count goes from 1 to 11; with the first listener still attached it would be 12.
    button->onClick.Set([&] { clicks += 10; });  // replaces, not appends
    Tap({960, 540});
    EXPECT_EQ(clicks, 11);
}

TEST_F(Routing, DraggingAScrollViewCancelsTheButtonClickAndMovesTheContent) {
    GameObject* view = Element("View", canvas, {0, 0}, {400, 400});  // y 340..740
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    // Content 1200 tall in a view of 400 can scroll by 800. It gets no image, so a touch beside
    // the item falls through to the view's own image.
    GameObject* content = Element("Content", view, {0, 0}, {400, 1200}, false);
    auto* cr = content->GetComponent<RectTransform>();
    cr->anchorMin = cr->anchorMax = {0.5f, 1};
    cr->pivot = {0.5f, 1};  // top at the view's top
    scroll->content = cr;
    GameObject* item = Element("Item", content, {0, -100}, {300, 100});
    item->GetComponent<RectTransform>()->anchorMin = item->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frame();
    // This is (960, 640), as the item hangs 100 below the view's top at y 740.
    const glm::vec2 itemAt = item->GetComponent<RectTransform>()->ScreenPosition();
    input.TouchDown(1, itemAt);
    Frame();
    input.TouchMove(1, itemAt + glm::vec2(0, 150));
    Frame();
    input.TouchUp(1, itemAt + glm::vec2(0, 150));
    Frame();
    EXPECT_EQ(clicks, 0);
    // The content follows the finger one to one, with nothing lost to the drag threshold.
    // Normalized position 1 is the top, so 150 of 800 gives 0.8125.
    EXPECT_NEAR(cr->anchoredPosition.y, 150, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 150.0f / 800, 1e-3f);

    // The item has moved up by 150, so this press lands on the view's image and still starts a
    // scroll.
    input.TouchDown(1, itemAt);  // clamped: cannot pull past the end
    Frame();
    input.TouchMove(1, itemAt + glm::vec2(0, 5000));
    Frame();
    input.TouchUp(1, itemAt + glm::vec2(0, 5000));
    Frame();
    EXPECT_NEAR(cr->anchoredPosition.y, 800, 1e-3f);
}

TEST_F(Routing, PointerOverUiAnswersForMouseAndFreshTouches) {
    Element("Hud", canvas, {0, 0}, {200, 200});
    EXPECT_FALSE(ui.IsPointerOverUI());  // no pointer yet; the mouse has never been seen
    // No Frame() comes between the touch and the questions, so they must be answered from the
    // input as it stands.
    input.TouchDown(2, {960, 540});
    EXPECT_TRUE(ui.IsPointerOverUI());  // a touch that has just begun
    EXPECT_TRUE(ui.IsPointerOverGameObject(2));
    EXPECT_TRUE(IsPointerOverUI(world));
    input.TouchUp(2, {960, 540});
    Frame();
    Frame();
    EXPECT_FALSE(ui.IsPointerOverUI());
    input.MouseMove({10, 10});
    EXPECT_FALSE(ui.IsPointerOverGameObject());
    input.MouseMove({950, 530});
    EXPECT_TRUE(ui.IsPointerOverGameObject());
    World bare;
    EXPECT_FALSE(IsPointerOverUI(bare));
}

class SliderRules : public UiFixture {
protected:
    void SetUp() override {
        GameObject* g = Element("Gear", canvas, {0, 0}, {100, 400});
        slider = g->AddComponent<Slider>();
        slider->direction = SliderDirection::BottomToTop;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderRules, FiresOnlyForRealChanges) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);  // the same value
    slider->SetValue(3.0f);  // clamped to 1
    slider->SetValue(2.0f);  // clamped to 1 again: no change
    slider->SetValue(std::nanf(""));
    slider->SetValueWithoutNotify(0.2f);
    slider->SetValue(0.2f);
    // Only 0.5 and the first clamp to 1 are reported. NaN is ignored, and 0.2 was already set
    // silently, so setting it again is no change.
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);

    slider->SetMaxValue(0.1f);  // the value moves with the limit
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    EXPECT_EQ(changes.back(), 0.1f);
    slider->SetMaxValue(10);
    slider->wholeNumbers = true;
    slider->SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);
    // The four are 0.5, 1, 0.1 and 2: raising the limit and turning on wholeNumbers report nothing
    // by themselves.
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(SliderRules, PressAndDragSetTheValueAlongTheTrack) {
    // The track runs from y 340 to 740, so 300 of its 400 units give 0.75.
    input.TouchDown(0, {960, 340 + 300});  // 3/4 of the way up
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    input.TouchMove(0, {960, 100});  // below the track: 0
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    input.TouchUp(0, {960, 100});
    Frame();
    EXPECT_EQ(changes.size(), 2u);
    slider->interactable = false;
    // At y 700 an interactable slider would jump to 0.9.
    Tap({960, 700});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}
