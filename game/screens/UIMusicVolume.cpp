/*
 * Ties a slider to the stored music volume in both directions: Refresh copies the setting into the
 * slider, and the listener added in Awake hands the slider's changes to MusicPlayer.
 */
#include "game/screens/UIMusicVolume.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/world/MusicPlayer.h"

namespace game {

namespace {
const bool registered =
    engine::RegisterComponent<UIMusicVolume>("UIMusicVolume").Field("slider", &UIMusicVolume::slider).Done();
}  // namespace

void UIMusicVolume::Awake() {
    if (!slider) slider = gameObject().GetComponent<engine::ui::Slider>();
    engine::ui::Slider* s = slider.get();
    if (!s) {
        engine::Log::Error("UIMusicVolume: no slider on \"{}\"", gameObject().name());
        return;
    }
    s->SetMinValue(0);
    s->SetMaxValue(1);
    Refresh();
    // Added after the range and the first refresh, so setting up the slider cannot store a value.
    s->onValueChanged.AddListener([](float volume) { MusicPlayer::StoreVolume(volume); });
}

void UIMusicVolume::OnEnable() { Refresh(); }

void UIMusicVolume::Refresh() {
    if (engine::ui::Slider* s = slider.get()) s->SetValueWithoutNotify(MusicPlayer::StoredVolume());
}

}  // namespace game
