/*
 * Switches the tutorial panel on request. Awake publishes the instance and hides the panel, so it
 * stays out of sight until ShowTutorial is called; HideTutorial hides it whatever the saved flag
 * says. The flag is read here but not written, and a missing panel makes both calls do nothing.
 */
#include "game/level/UIFirstTimeUserExperience.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/ComponentAction.h"

namespace game {

engine::Ref<UIFirstTimeUserExperience> UIFirstTimeUserExperience::instance;

namespace {
const bool registered = engine::RegisterComponent<UIFirstTimeUserExperience>("UIFirstTimeUserExperience")
                            .Field("panel", &UIFirstTimeUserExperience::panel)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<UIFirstTimeUserExperience>("ShowTutorial", &UIFirstTimeUserExperience::ShowTutorial) &&
    engine::ui::RegisterAction<UIFirstTimeUserExperience>("HideTutorial", &UIFirstTimeUserExperience::HideTutorial);
}  // namespace

void UIFirstTimeUserExperience::Awake() {
    instance = this;
    if (panel) panel->SetActive(false);
}

void UIFirstTimeUserExperience::ShowTutorial() {
    // A flag that was never saved reads as 0, so a new player gets the panel.
    if (engine::Settings::Get().GetInt(kFirstPlayKey, 0) == 1) return;
    if (panel) panel->SetActive(true);
}

void UIFirstTimeUserExperience::HideTutorial() {
    if (panel) panel->SetActive(false);
}

}  // namespace game
