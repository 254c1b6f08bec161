/*
 * Creates a looping source on a child object in Awake, then compares it with the stored volume on
 * every Update.
 */
#include "game/world/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<MusicPlayer>("MusicPlayer").Field("music", &MusicPlayer::music).Done();
}

float MusicPlayer::StoredVolume() {
    const float v = engine::Settings::Get().GetFloat(kMusicVolumeKey, kDefaultVolume);
    // Clamping would let NaN through, so non-finite values fall back to the default first.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kDefaultVolume;
}

void MusicPlayer::StoreVolume(float volume) {
    engine::Settings::Get().SetFloat(kMusicVolumeKey,
                                     std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : kDefaultVolume);
}

void MusicPlayer::Awake() {
    auto* s = world().CreateObject("Music", &transform())->AddComponent<engine::AudioSource>();
    s->clip = music;
    s->loop = true;
    source_ = s;
}

void MusicPlayer::Update() {
    engine::AudioSource* s = source_.get();
    if (!s) return;
    const float volume = StoredVolume();
    // This starts the music on the first Update and also restarts it whenever the source is found
    // stopped, so stopping the source from elsewhere does not last.
    if (!s->isPlaying()) {
        s->volume = volume;
        s->Play();
    } else if (s->volume != volume) {
        s->volume = volume;
        s->ApplyParams();
    }
}

}  // namespace game
