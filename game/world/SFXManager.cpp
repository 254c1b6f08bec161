#include "game/world/SFXManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace game {

engine::Ref<SFXManager> SFXManager::instance;

namespace {
const bool registered = engine::RegisterComponent<SFXManager>("SFXManager")
                            .Field("gearUpDownAudio", &SFXManager::gearUpDownAudio)
                            .Field("hitAudio", &SFXManager::hitAudio)
                            .Field("levelWinAudio", &SFXManager::levelWinAudio)
                            .Field("levelFailAudio", &SFXManager::levelFailAudio)
                            .Field("coinCollectionEffect", &SFXManager::coinCollectionEffect)
                            .Field("buttonPressAudio", &SFXManager::buttonPressAudio)
                            .Field("audioSource", &SFXManager::audioSource)
                            .Done();

engine::Routine StopAfter(engine::Ref<engine::AudioSource> source, float seconds) {
    co_await engine::Wait(seconds);
    if (source) source->Stop();
}
}  // namespace

void SFXManager::Awake() {
    instance = this;
    Source();
}

void SFXManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

engine::AudioSource* SFXManager::Source() {
    if (!audioSource) {
        audioSource = gameObject().GetComponent<engine::AudioSource>();
        if (!audioSource) audioSource = gameObject().AddComponent<engine::AudioSource>();
    }
    return audioSource.get();
}

void SFXManager::PlayAudio(const AudioClip& clip) {
    engine::AudioSource* source = Source();
    if (!source || source->isPlaying()) return;
    source->clip = clip;
    source->Play();
}

void SFXManager::StopAudio(const AudioClip&) {
    if (engine::AudioSource* source = Source()) source->Stop();
}

void SFXManager::PlayThenStopAudioAfterInterval(const AudioClip& clip, float waitTime) {
    PlayAudio(clip);
    if (gameObject().activeInHierarchy()) StartCoroutine(StopAfter(audioSource, waitTime));
}

void SFXManager::PlayButtonClickAudio() { PlayAudio(buttonPressAudio); }

}  // namespace game
