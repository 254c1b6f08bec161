#pragma once
// The player vehicle's running sounds, on looping sources of their own: the
// engine (pitch from the revs, a little more under throttle; louder with the
// throttle), the tyres (louder and higher with speed, and with sideways scrub)
// and the reversing beeper (while reverse is selected). Silent while there is
// no player vehicle or its engine is off (the run's end stops the engine).
//
// The engine clip is recorded at game::art::kEngineLoopRpm, so its pitch is
// rpm / kEngineLoopRpm: the truck idles at 700 rpm (pitch 0.7) and revs to
// 3000 (3.0). While the game clock is stopped (paused) the loops pause with it.
// Changes are eased over a tenth of a second, as a real engine's
// note glides, and only sent to the output when they are audible.
#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Object.h"
#include "engine/fx/Audio.h"

namespace game {

class EngineSound : public engine::Component {
public:
    engine::AssetName engineClip{"engine"};
    engine::AssetName tyresClip{"tyres"};
    engine::AssetName beeperClip{"beeper"};
    float engineIdleVolume = 0.35f;
    float engineThrottleVolume = 0.35f;  // added at full throttle
    float throttlePitch = 0.08f;         // share added at full throttle
    float tyresVolume = 0.35f;           // at tyresFullSpeed
    float tyresFullSpeed = 30;           // km/h
    float beeperVolume = 0.4f;

    engine::AudioSource* engineSource() const { return engine_.get(); }
    engine::AudioSource* tyresSource() const { return tyres_.get(); }
    engine::AudioSource* beeperSource() const { return beeper_.get(); }

    void Awake() override;
    void Update() override;

private:
    engine::AudioSource* MakeSource(const char* name, const engine::AssetName& clip);
    // Plays or stops the loop and sends volume and pitch when they changed audibly.
    static void Drive(engine::AudioSource& source, bool on, float volume, float pitch);

    engine::Ref<engine::AudioSource> engine_, tyres_, beeper_;
    float pitch_ = 0.7f, volume_ = 0, tyrePitch_ = 1, tyreVolume_ = 0;
    bool frozen_ = false;  // the game clock is stopped and the loops are paused
};

}  // namespace game
