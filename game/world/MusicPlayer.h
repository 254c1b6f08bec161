#pragma once
// The level's music: one loop, at the player's own music volume (the setting
// "music_volume", 0..1, default 0.5), which it follows while playing, so a
// volume control only has to write the setting. Sound off (the listener)
// silences it like every other sound.
#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Object.h"
#include "engine/fx/Audio.h"

namespace game {

class MusicPlayer : public engine::Component {
public:
    static constexpr const char* kMusicVolumeKey = "music_volume";
    static constexpr float kDefaultVolume = 0.5f;

    engine::AssetName music{"music"};

    // The stored music volume, clamped to 0..1.
    static float StoredVolume();
    static void StoreVolume(float volume);

    engine::AudioSource* source() const { return source_.get(); }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace game
