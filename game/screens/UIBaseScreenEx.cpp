/*
 * Switches two lists of scene objects together with the screen's panel, changing the lists first
 * and then handing over to UIBaseScreen.
 */
#include "game/screens/UIBaseScreenEx.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<UIBaseScreenEx>("UIBaseScreenEx")
                            .Inherits<UIBaseScreen>()
                            .Field("sceneObjects", &UIBaseScreenEx::sceneObjects)
                            .Field("inverseSceneObjects", &UIBaseScreenEx::inverseSceneObjects)
                            .Done();

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects)
        if (object) object->SetActive(active);
}
}  // namespace

void UIBaseScreenEx::Awake() {
    // Only sceneObjects are set here; inverseSceneObjects keep their authored state until the
    // first Show or finished hide.
    SetAll(sceneObjects, !startHidden);
    UIBaseScreen::Awake();
}

void UIBaseScreenEx::Show() {
    SetAll(sceneObjects, true);
    SetAll(inverseSceneObjects, false);
    UIBaseScreen::Show();
}

void UIBaseScreenEx::OnHideAnimationFinished() {
    // Done when the hide ends, so the objects stay up during the animation, and before the base
    // call, so the hide callback finds them already switched.
    SetAll(sceneObjects, false);
    SetAll(inverseSceneObjects, true);
    UIBaseScreen::OnHideAnimationFinished();
}

}  // namespace game
