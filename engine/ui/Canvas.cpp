/*
 * Sizes a canvas to the screen and works out what nested canvas groups allow. Fit turns the screen
 * size into a scale factor, a centred rectangle in canvas units and a matching transform.
 * GroupStateOf is independent of that and reads the hierarchy afresh on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScale.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    return CanvasScale{referenceResolution, matchWidthOrHeight}.ScaleFor(screen);
}

void Canvas::Fit(glm::vec2 screen) {
    scaleFactor_ = ScaleFactorFor(screen);
    // A 3840x2160 screen with a 1920x1080 reference gives factor 2, size 1920x1080 and a rectangle
    // starting at (-960, -540).
    const glm::vec2 size = screen / scaleFactor_;
    rect_ = {-size * 0.5f, size};
    Transform& t = transform();
    t.SetRotation(glm::quat(1, 0, 0, 0));
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    // Dividing by the parent's scale cancels it, so one canvas unit stays scaleFactor_ pixels;
    // near-zero parent scales count as 1 to avoid dividing by zero.
    const glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1);
    auto safe = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : v; };
    t.SetLocalScale({scaleFactor_ / safe(parentScale.x), scaleFactor_ / safe(parentScale.y), 1 / safe(parentScale.z)});
}

void Canvas::OnEnable() { UISystem::Of(world()).AddCanvas(this); }
void Canvas::OnDisable() {
    if (UISystem* ui = world().GetSystem<UISystem>()) ui->RemoveCanvas(this);
}

// Walks from the object to the root: alpha 0.5 inside 0.5 gives 0.25, and one false switch is
// enough to turn the result off. Disabled groups are ignored.
GroupState GroupStateOf(const GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        bool stop = false;
        for (CanvasGroup* group : g.GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            s.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        // Checked after all groups on this object, so they still count and only ancestors are cut
        // off.
        if (stop) break;
    }
    return s;
}

namespace {
const bool registered = RegisterComponent<Canvas>("Canvas")
                            .Field("referenceResolution", &Canvas::referenceResolution)
                            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                            .Field("sortingOrder", &Canvas::sortingOrder)
                            .Done() &&
                        RegisterComponent<CanvasGroup>("CanvasGroup")
                            .Field("alpha", &CanvasGroup::alpha)
                            .Field("interactable", &CanvasGroup::interactable)
                            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
                            .Done();
}  // namespace

}  // namespace engine::ui
