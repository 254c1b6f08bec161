/*
 * Shows the reverse gear panel the first time the hint level is entered and takes it away once the
 * player's vehicle moves in reverse. OnEnable runs the check, a stored setting remembers that the
 * hint was given, and Update watches the vehicle while isBeingShown is set.
 */
#include "game/vehicle/UiReverseFTUE.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/LevelManager.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<UiReverseFTUE>("UiReverseFTUE").Field("panel", &UiReverseFTUE::panel).Done();
}

// A missing key reads as 0, so a new player counts as not having seen the hint.
bool UiReverseFTUE::shown() { return engine::Settings::Get().GetInt(kShownKey, 0) == 1; }
void UiReverseFTUE::SetShown(bool value) { engine::Settings::Get().SetInt(kShownKey, value ? 1 : 0); }

void UiReverseFTUE::OnEnable() {
    if (panel) panel->SetActive(false);
    CheckToShow();
}

void UiReverseFTUE::CheckToShow() {
    if (LevelManager::currentLevel != kHintLevel || shown()) return;
    if (panel) panel->SetActive(true);
    // Stored when shown, not when understood: the hint appears once per installation.
    SetShown(true);
    isBeingShown = true;
}

void UiReverseFTUE::Hide() {
    if (panel) panel->SetActive(false);
    isBeingShown = false;
}

void UiReverseFTUE::Update() {
    if (!isBeingShown) return;
    engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Current();
    // With no current vehicle the hint simply stays up until one appears and reports direction -1.
    if (vehicle && vehicle->direction() == -1) Hide();
}

}  // namespace game
