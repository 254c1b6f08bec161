#pragma once
// The scene's sound switch: the audio listener is enabled exactly when the
// player's "sound_enabled" setting is 1 (the default), from its start and at
// once after every toggle of the mute button. Sources keep playing while it is
// off; they are just not heard.
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/fx/Audio.h"

namespace game {

class SoundControl : public engine::Component {
public:
    // The scene's listener; the first one in the scene when not set.
    engine::Ref<engine::AudioListener> listener;

    // Reads "sound_enabled" and switches the listener to match; the mute
    // button calls this (through its change notification) after each toggle.
    void Apply();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static constexpr const char* kSoundEnabledKey = "sound_enabled";

private:
    engine::Subscription soundChanged_;
};

}  // namespace game
