/*
 * Keeps the audio listener's enabled state in line with the stored sound setting: Awake subscribes
 * to the mute button's change notice, and Start and each notice run Apply.
 */
#include "game/world/SoundControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "game/screens/UIMuteButton.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<SoundControl>("SoundControl").Field("listener", &SoundControl::listener).Done();
}

void SoundControl::Awake() {
    soundChanged_ = UIMuteButton::onSoundChanged.Subscribe([this] { Apply(); });
}
void SoundControl::Start() { Apply(); }
// The callback captures `this`, so it must not outlive the component.
void SoundControl::OnDestroy() { soundChanged_.Unsubscribe(); }

void SoundControl::Apply() {
    // Looked up again on each Apply while the reference is empty.
    if (!listener) listener = world().FindObjectOfType<engine::AudioListener>(true);
    if (!listener) {
        engine::Log::Warning("SoundControl: no audio listener in the scene");
        return;
    }
    listener->SetEnabled(engine::Settings::Get().GetInt(kSoundEnabledKey, 1) == 1);
}

}  // namespace game
