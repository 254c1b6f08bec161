#pragma once
// One-shot sound effects of the scene, all through a single audio source: a
// sound asked for while another is still playing is dropped, so a burst of
// hits or coins never piles up into noise.
//
// Besides the calls made to it, it listens to the game: the end of a run
// plays the win or the fail clip (beside whatever the source plays, so a
// crash at the finish cannot swallow it), a rise of the coin balance plays
// the coin clip, and a press of any of the scene's buttons the button clip
// (buttons are learnt of as their objects are made, the frame after; one
// added later to an object made before is not heard).
// Coins and buttons are played at the end of the frame, so a sound the
// pressed control asked for itself (the gear clunk) comes first. In the
// level's scene it also brings the vehicle's running sounds (EngineSound)
// and the music (MusicPlayer) along, unless the scene has them already.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/fx/Audio.h"
#include "engine/ui/Button.h"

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
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::AudioSource* Source();
    // Every button of the scene (at the start, or when the newest object is gone).
    void HookButtons();
    // The buttons of objects made since the last look: objects are kept in creation order, so the
    // new ones follow the newest seen; a frame that made none costs one comparison.
    void HookNewButtons();
    void Hook(engine::GameObject& object);
    void RunEnded();

    engine::Subscription coinsChanged_;
    std::vector<engine::Ref<engine::ui::Button>> hooked_;
    engine::Ref<engine::GameObject> newest_;
    int lastCoins_ = -1;
    bool coinPending_ = false;
    bool buttonPending_ = false;
    bool wasInPlay_ = false;
    bool failedAtStart_ = false, timeOutAtStart_ = false;
};

}  // namespace game
