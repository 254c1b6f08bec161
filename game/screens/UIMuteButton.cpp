/*
 * Two toggles of the same shape, each over one integer setting: a press reads the setting, writes
 * the opposite and redraws the icon from what is then stored. Neither component keeps its own copy
 * of the state, so SetIcon can be called at any time to catch up with a change made elsewhere.
 */
#include "game/screens/UIMuteButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/ComponentAction.h"
#include "game/world/C_HapticTouch.h"

namespace game {

engine::Notification<> UIMuteButton::onSoundChanged;

namespace {
const bool registered = engine::RegisterComponent<UIMuteButton>("UIMuteButton")
                            .Field("icon", &UIMuteButton::icon)
                            .Field("soundOnIcon", &UIMuteButton::soundOnIcon)
                            .Field("soundOffIcon", &UIMuteButton::soundOffIcon)
                            .Done();
const bool hapticsRegistered = engine::RegisterComponent<UIHapticsButton>("UIHapticsButton")
                                   .Field("icon", &UIHapticsButton::icon)
                                   .Field("hapticsOnIcon", &UIHapticsButton::hapticsOnIcon)
                                   .Field("hapticsOffIcon", &UIHapticsButton::hapticsOffIcon)
                                   .Done();
const bool actions = engine::ui::RegisterAction<UIMuteButton>("ToggleSound", &UIMuteButton::ToggleSound) &&
                     engine::ui::RegisterAction<UIMuteButton>("CheckSound", &UIMuteButton::CheckSound) &&
                     engine::ui::RegisterAction<UIHapticsButton>("ToggleHaptics", &UIHapticsButton::ToggleHaptics);

// An image that is not set is skipped, so a toggle without an icon still changes its setting.
void ShowIcon(engine::ui::Image* icon, bool on, const engine::AssetName& onIcon, const engine::AssetName& offIcon) {
    if (icon) icon->sprite = on ? onIcon : offIcon;
}
}  // namespace

// Only a stored 1 counts as on: a missing value reads as 1, while 0 or 2 reads as off.
bool UIMuteButton::soundOn() { return engine::Settings::Get().GetInt(kSoundEnabledKey, 1) == 1; }
// Writes the setting alone; redrawing the icon and raising onSoundChanged are left to ToggleSound.
void UIMuteButton::SetSoundOn(bool on) { engine::Settings::Get().SetInt(kSoundEnabledKey, on ? 1 : 0); }

void UIMuteButton::Start() { SetIcon(); }
void UIMuteButton::SetIcon() { ShowIcon(icon.get(), soundOn(), soundOnIcon, soundOffIcon); }

void UIMuteButton::ToggleSound() {
    SetSoundOn(!soundOn());
    SetIcon();
    // Raised last, so a listener that calls soundOn() gets the new value.
    onSoundChanged.Raise();
}

bool UIHapticsButton::hapticsOn() { return C_HapticTouch::HapticsEnabled(); }
void UIHapticsButton::SetHapticsOn(bool on) {
    engine::Settings::Get().SetInt(C_HapticTouch::kHapticsEnabledKey, on ? 1 : 0);
}

void UIHapticsButton::Start() { SetIcon(); }
void UIHapticsButton::SetIcon() { ShowIcon(icon.get(), hapticsOn(), hapticsOnIcon, hapticsOffIcon); }

void UIHapticsButton::ToggleHaptics() {
    SetHapticsOn(!hapticsOn());
    SetIcon();
}

}  // namespace game
