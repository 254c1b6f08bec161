// Controls take their normal, pressed or disabled tint each frame from their own switch and the
// canvas groups above them, with the groups' state worked out once for the whole tree.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui;

TEST_F(UiFixture, TintFollowsTheButtonAndEveryGroupAbove) {
    GameObject* screen = Element("Screen", canvas, {0, 0}, {800, 600}, false);
    auto* outer = screen->AddComponent<CanvasGroup>();
    GameObject* row = Element("Row", screen, {0, 0}, {600, 200}, false);
    auto* inner = row->AddComponent<CanvasGroup>();
    GameObject* go = Element("Button", row, {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    auto* image = go->GetComponent<Image>();
    const glm::vec4 normal = button->colors.normalColor, disabled = button->colors.disabledColor;
    const struct {
        const char* what;
        bool buttonOn, outerOn, innerOn, innerIgnoresParents;
        glm::vec4 tint;
    } cases[] = {
        {"all allow", true, true, true, false, normal},
        {"button off", false, true, true, false, disabled},
        {"outer group off", true, false, true, false, disabled},
        {"inner group off", true, true, false, false, disabled},
        {"outer off, inner ignores it", true, false, true, true, normal},
    };
    for (const auto& c : cases) {
        button->interactable = c.buttonOn;
        outer->interactable = c.outerOn;
        inner->interactable = c.innerOn;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        Frame();
        EXPECT_EQ(image->tint, c.tint) << c.what;
        EXPECT_EQ(button->IsInteractable(), c.tint == normal) << c.what;
    }
    inner->ignoreParentGroups = false;
    outer->interactable = inner->interactable = button->interactable = true;
    GameObject* late = Element("Late", row, {0, 0}, {10, 10});  // created this frame: tinted this frame too
    auto* lateButton = late->AddComponent<Button>();
    outer->interactable = false;
    Frame();
    EXPECT_EQ(late->GetComponent<Image>()->tint, lateButton->colors.disabledColor);
}
