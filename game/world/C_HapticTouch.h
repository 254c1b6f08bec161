#pragma once
// Haptic feedback for game events, one request to the device haptics per call.
// The player's "haptics_enabled" setting (1 = on, the default) switches them
// all off; a switched-off request is neither sent nor recorded.
namespace game {

class C_HapticTouch {
public:
    static void SimpleVibrate();   // plain short vibration: level won or failed
    static void RigidVibration();  // medium impact: gear shifts
    static void LightVibration();  // light impact: coin pickups
    static void WinVibration();    // success pattern
    static void FailVibration();   // failure pattern: hard contacts

    static bool HapticsEnabled();
    static constexpr const char* kHapticsEnabledKey = "haptics_enabled";
};

}  // namespace game
