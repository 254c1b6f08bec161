#pragma once
// One-shot sound effects of the scene, all through a single audio source: a
// sound asked for while another is still playing is dropped, so a burst of
// hits or coins never piles up into noise.
#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Object.h"
#include "engine/fx/Audio.h"

namespace game {

using AudioClip = engine::AssetName;

class SFXManager : public engine::Component {
public:
    static engine::Ref<SFXManager> instance;

    AudioClip gearUpDownAudio;
    AudioClip hitAudio;
    AudioClip levelWinAudio;
    AudioClip levelFailAudio;
    AudioClip coinCollectionEffect;
    AudioClip buttonPressAudio;
    // The source that plays every clip; the object's own (added if missing) when not set.
    engine::Ref<engine::AudioSource> audioSource;

    // Plays the clip unless the source is busy; then the new sound is dropped.
    void PlayAudio(const AudioClip& clip);
    // Stops the source, whatever it plays.
    void StopAudio(const AudioClip& clip);
    void PlayThenStopAudioAfterInterval(const AudioClip& clip, float waitTime);
    void PlayButtonClickAudio();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::AudioSource* Source();
};

}  // namespace game
