/*
 * Collects sound requests from coin changes and button clicks as pending flags during the frame
 * and plays them in LateUpdate. Direct calls go straight to PlayAudio, and both routes share the
 * one source that Source finds or adds. LateUpdate also watches TruckEvents::InPlay for the start
 * and end of a run, and RunEnded picks the clip from what changed in between. Buttons are found by
 * scanning the world's objects, in full at the start and by their tail afterwards.
 */
#include "game/world/SFXManager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "game/economy/CoinsManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/TruckEvents.h"
#include "game/world/EngineSound.h"
#include "game/world/MusicPlayer.h"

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

// Holds a Ref so that a source destroyed during the wait is noticed. Whatever the source plays
// when the time is up is stopped.
engine::Routine StopAfter(engine::Ref<engine::AudioSource> source, float seconds) {
    co_await engine::Wait(seconds);
    if (source) source->Stop();
}
}  // namespace

void SFXManager::Awake() {
    instance = this;
    Source();
    // The callbacks look the manager up through a Ref and do nothing once it is gone.
    const engine::Ref<SFXManager> self(this);
    coinsChanged_ = CoinsManager::onChanged.Subscribe([self] {
        SFXManager* sfx = self.get();
        CoinsManager* coins = CoinsManager::instance.get();
        if (!sfx || !coins) return;
        const int now = coins->GetCoins();
        // A negative lastCoins_ means no balance is known yet, so the first reading is only
        // stored. After that 100 to 120 asks for the sound, while 120 to 90 just moves the
        // baseline. Several rises in one frame give one sound.
        if (sfx->lastCoins_ >= 0 && now > sfx->lastCoins_) sfx->coinPending_ = true;
        sfx->lastCoins_ = now;
    });
}

void SFXManager::Start() {
    if (CoinsManager* coins = CoinsManager::instance.get()) lastCoins_ = coins->GetCoins();
    // The level's scene: the vehicle's sounds and the music come with the effects.
    if (LevelManager::instance) {
        if (!gameObject().GetComponent<EngineSound>()) gameObject().AddComponent<EngineSound>();
        if (!gameObject().GetComponent<MusicPlayer>()) gameObject().AddComponent<MusicPlayer>();
    }
    HookButtons();
}

void SFXManager::OnDestroy() {
    // A newer manager may have replaced this one in instance, and its entry must survive.
    if (instance.get() == this) instance = nullptr;
    coinsChanged_.Unsubscribe();
}

void SFXManager::Hook(engine::GameObject& object) {
    // Buttons that outlive the scene would gather a listener per scene load.
    if (object.isDestroying() || object.transform().root().gameObject().persistent()) return;
    const engine::Ref<SFXManager> self(this);
    for (engine::ui::Button* button : object.GetComponents<engine::ui::Button>()) {
        // HookButtons may scan the same objects again; without this check a button would gain
        // another listener each time.
        const bool known =
            std::any_of(hooked_.begin(), hooked_.end(), [&](const auto& b) { return b.get() == button; });
        if (known) continue;
        button->onClick.AddListener([self] {
            if (SFXManager* sfx = self.get()) sfx->buttonPending_ = true;
        });
        hooked_.emplace_back(button);
    }
}

void SFXManager::HookButtons() {
    std::erase_if(hooked_, [](const engine::Ref<engine::ui::Button>& b) { return !b; });
    const auto& objects = world().objects();
    for (const auto& object : objects) Hook(*object);
    newest_ = objects.empty() ? nullptr : objects.back().get();
}

void SFXManager::HookNewButtons() {
    const auto& objects = world().objects();
    if (objects.empty() || objects.back().get() == newest_.get()) return;
    const engine::GameObject* seen = newest_.get();
    // Walks back from the end until the object before first is the newest one seen: with A B C D E
    // and C seen, first stops at D, so D and E are hooked.
    auto first = objects.end();
    while (first != objects.begin() && std::prev(first)->get() != seen) --first;
    // The remembered object was destroyed or is no longer in the list, so there is no point to
    // resume from and everything is scanned.
    if (!seen || first == objects.begin()) return HookButtons();
    std::erase_if(hooked_, [](const engine::Ref<engine::ui::Button>& b) { return !b; });
    for (auto it = first; it != objects.end(); ++it) Hook(**it);
    newest_ = objects.back().get();
}

void SFXManager::Update() {
    // Screens and pop-ups may bring buttons of their own later on.
    HookNewButtons();
}

void SFXManager::LateUpdate() {
    const bool inPlay = TruckEvents::InPlay;
    if (inPlay && !wasInPlay_) {
        // A revived run keeps the latch of the ending it came back from.
        const PlayerReferences* refs = PlayerReferences::instance.get();
        failedAtStart_ = refs && refs->failed;
        timeOutAtStart_ = refs && refs->timeOut;
    }
    // Must run before wasInPlay_ is overwritten, or the end of the run would go unnoticed.
    if (wasInPlay_ && !inPlay) RunEnded();
    wasInPlay_ = inPlay;
    // Coins come first, so when both are pending the button clip meets a busy source and is
    // dropped. The flags are cleared either way, so a dropped sound is not played late.
    if (coinPending_) PlayAudio(coinCollectionEffect);
    if (buttonPending_) PlayButtonClickAudio();
    coinPending_ = buttonPending_ = false;
}

void SFXManager::RunEnded() {
    // A run that ended (not one reset by a new scene) leaves its vehicle frozen.
    const TruckEvents* events = world().FindObjectOfType<TruckEvents>();
    if (!events || !events->gameFinish) return;
    bool failed = false;
    // Only a latch set during this run counts: one that was already set at the start does not turn
    // a revived run's win into a fail, though IsDead still does. Without PlayerReferences the win
    // clip is chosen.
    if (const PlayerReferences* refs = PlayerReferences::instance.get())
        failed = (refs->failed && !failedAtStart_) || (refs->timeOut && !timeOutAtStart_) || refs->IsDead();
    const AudioClip& clip = failed ? levelFailAudio : levelWinAudio;
    if (engine::AudioSource* source = Source(); source && !clip.empty()) source->PlayOneShot(clip.name);
}

engine::AudioSource* SFXManager::Source() {
    // Resolved on demand, so a source that has gone away is looked up or added again at the next
    // call.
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
    // PlayAudio has already filled audioSource through Source. On an inactive object no stop is
    // scheduled.
    if (gameObject().activeInHierarchy()) StartCoroutine(StopAfter(audioSource, waitTime));
}

void SFXManager::PlayButtonClickAudio() { PlayAudio(buttonPressAudio); }

}  // namespace game
