/*
 * Maps each game event to one haptic pattern and sends it through Request, the single place where
 * the player's setting is checked.
 */
#include "game/world/C_HapticTouch.h"

#include "engine/core/SettingsStore.h"
#include "engine/fx/Haptics.h"

namespace game {
namespace {
void Request(engine::HapticPattern pattern) {
    if (C_HapticTouch::HapticsEnabled()) engine::Haptics::Play(pattern);
}
}  // namespace

// A missing key counts as on, and any stored value other than 1 as off. It is read for every
// request, so a change applies at once.
bool C_HapticTouch::HapticsEnabled() { return engine::Settings::Get().GetInt(kHapticsEnabledKey, 1) == 1; }

void C_HapticTouch::SimpleVibrate() { Request(engine::HapticPattern::Default); }
void C_HapticTouch::RigidVibration() { Request(engine::HapticPattern::Medium); }
void C_HapticTouch::LightVibration() { Request(engine::HapticPattern::Light); }
void C_HapticTouch::WinVibration() { Request(engine::HapticPattern::Success); }
void C_HapticTouch::FailVibration() { Request(engine::HapticPattern::Failure); }

}  // namespace game
