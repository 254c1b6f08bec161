#pragma once
// The sound toggle: flips "sound_enabled" (1 = on, the default), shows the
// matching icon and raises onSoundChanged, which the scene's SoundControl
// follows at once.
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

class UIMuteButton : public engine::Component {
public:
    // Outlives the scene: listeners remove themselves when destroyed.
    static engine::Notification<> onSoundChanged;

    engine::Ref<engine::ui::Image> icon;
    engine::AssetName soundOnIcon;
    engine::AssetName soundOffIcon;

    static bool soundOn();
    static void SetSoundOn(bool on);

    void SetIcon();
    void CheckSound() { SetIcon(); }
    void ToggleSound();

    void Start() override;

    static constexpr const char* kSoundEnabledKey = "sound_enabled";
};

// The haptics toggle: flips "haptics_enabled" (1 = on); C_HapticTouch sends
// nothing while it is off.
class UIHapticsButton : public engine::Component {
public:
    engine::Ref<engine::ui::Image> icon;
    engine::AssetName hapticsOnIcon;
    engine::AssetName hapticsOffIcon;

    static bool hapticsOn();
    static void SetHapticsOn(bool on);

    void SetIcon();
    void ToggleHaptics();

    void Start() override;
};

}  // namespace game
