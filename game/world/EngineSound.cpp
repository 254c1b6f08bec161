/*
 * Runs three looping sources from the state of the active player vehicle. Awake creates them; each
 * Update first settles pausing, then stops everything if no engine runs, and otherwise works out
 * target volumes and pitches and eases towards them. The eased values live in members from frame
 * to frame, and Drive alone starts, stops and adjusts the loops.
 */
#include "game/world/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/art/Clips.h"

namespace game {
namespace {

const bool registered = engine::RegisterComponent<EngineSound>("EngineSound")
                            .Field("engineClip", &EngineSound::engineClip)
                            .Field("tyresClip", &EngineSound::tyresClip)
                            .Field("beeperClip", &EngineSound::beeperClip)
                            .Field("engineIdleVolume", &EngineSound::engineIdleVolume)
                            .Field("engineThrottleVolume", &EngineSound::engineThrottleVolume)
                            .Field("throttlePitch", &EngineSound::throttlePitch)
                            .Field("tyresVolume", &EngineSound::tyresVolume)
                            .Field("tyresFullSpeed", &EngineSound::tyresFullSpeed)
                            .Field("beeperVolume", &EngineSound::beeperVolume)
                            .Done();

constexpr float kEase = 0.1f;  // seconds
constexpr float kAudible = 0.01f;

// Closes a share of the gap that depends on elapsed time only, so two half steps end where one
// full step does. After 0.1 s about 63% of the gap is gone; dt 0 changes nothing.
float Ease(float from, float to, float dt) { return from + (to - from) * (1.0f - std::exp(-dt / kEase)); }

}  // namespace

engine::AudioSource* EngineSound::MakeSource(const char* name, const engine::AssetName& clip) {
    engine::GameObject* holder = world().CreateObject(name, &transform());
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    return source;
}

void EngineSound::Awake() {
    engine_ = MakeSource("Engine", engineClip);
    tyres_ = MakeSource("Tyres", tyresClip);
    beeper_ = MakeSource("Beeper", beeperClip);
}

void EngineSound::Drive(engine::AudioSource& source, bool on, float volume, float pitch) {
    if (!on) {
        if (source.isPlaying()) source.Stop();
        return;
    }
    // Compared with what the source last received, not with the previous frame, so slow drifts
    // still get through: a volume rising by 0.004 a frame is sent on the third, at 0.012.
    const bool changed = std::abs(source.volume - volume) > kAudible || std::abs(source.pitch - pitch) > kAudible;
    if (!source.isPlaying()) {
        source.volume = volume;
        source.pitch = pitch;
        source.Play();
    } else if (changed) {
        source.volume = volume;
        source.pitch = pitch;
        source.ApplyParams();
    }
}

void EngineSound::Update() {
    engine::AudioSource *engineSource = engine_.get(), *tyres = tyres_.get(), *beeper = beeper_.get();
    if (!engineSource || !tyres || !beeper) return;
    // The loops play on real time; a stopped game clock (the pause menu) holds them where they are.
    const bool frozen = engine::Time::timeScale() <= 0;
    if (frozen != frozen_) {
        frozen_ = frozen;
        // Reached only when the state flips, so each source gets one Pause or UnPause per change.
        for (engine::AudioSource* source : {engineSource, tyres, beeper}) frozen ? source->Pause() : source->UnPause();
    }
    if (frozen) return;
    // Unscaled time keeps the easing at its real length when the game runs in slow motion.
    const float dt = engine::Time::unscaledDeltaTime();
    engine::vehicle::VehicleController* v = engine::vehicle::PlayerVehicle::Active();
    const bool running = v && v->engineRunning && v->isActiveAndEnabled();
    if (!running) {
        Drive(*engineSource, false, 0, 1);
        Drive(*tyres, false, 0, 1);
        Drive(*beeper, false, 0, 1);
        // The next start then fades the tyres in from silence instead of resuming at an old
        // volume.
        volume_ = tyreVolume_ = 0;
        return;
    }
    // The automatic gearbox drives backwards on the brake pedal.
    const bool swapped = v->currentGear < 0 && v->transmission == engine::vehicle::TransmissionType::Automatic;
    const float throttle = std::clamp(swapped ? v->brakeInput : v->throttleInput, 0.0f, 1.0f);
    // At 3000 rpm and full throttle this is 3.0 * 1.08 = 3.24 with the default throttlePitch.
    const float targetPitch = v->engineRPM / art::kEngineLoopRpm * (1.0f + throttlePitch * throttle);
    const float targetVolume = engineIdleVolume + engineThrottleVolume * throttle;
    // A loop that is just starting takes its targets at once; easing would make it glide from the
    // pitch of the previous run.
    const bool starting = !engineSource->isPlaying();
    pitch_ = starting ? targetPitch : Ease(pitch_, targetPitch, dt);
    volume_ = starting ? targetVolume : Ease(volume_, targetVolume, dt);
    Drive(*engineSource, true, volume_, pitch_);

    // Tyres: rolling noise with speed; scrubbing sideways makes them louder and sharper.
    float scrub = 0;
    // The velocity's part along the vehicle's right axis is the sideways slip, counted alike to
    // either side; without a body it stays 0.
    if (const engine::Rigidbody* body = v->rigidbody())
        scrub = std::abs(glm::dot(body->velocity(), v->transform().right()));
    // The lower bound of 1 keeps a zero tyresFullSpeed from dividing by zero.
    const float rolling = std::clamp(v->speed() / std::max(tyresFullSpeed, 1.0f), 0.0f, 1.0f);
    // At full rolling speed a scrub of 2 gives 1 + 0.6, capped at 1.5, so the volume target is
    // 0.35 * 1.5 = 0.525 by default.
    const float tyreTarget = tyresVolume * std::clamp(rolling + scrub * 0.3f, 0.0f, 1.5f);
    tyreVolume_ = Ease(tyreVolume_, tyreTarget, dt);
    tyrePitch_ = Ease(tyrePitch_, 0.8f + 0.6f * rolling + 0.2f * std::min(scrub, 2.0f), dt);
    // Easing only approaches zero, so this threshold is what finally stops the loop once the
    // vehicle stands.
    Drive(*tyres, tyreVolume_ > 0.01f, tyreVolume_, tyrePitch_);

    Drive(*beeper, v->currentGear < 0 && !v->neutralGear, beeperVolume, 1);
}

}  // namespace game
