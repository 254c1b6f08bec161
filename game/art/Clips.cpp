#include "game/art/Clips.h"

#include "engine/fx/ClipLibrary.h"
#include "game/art/ClipSynth.h"

namespace game::art {

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names{"gear", "hit", "win", "fail", "coin", "button"};
    return names;
}

std::vector<float> SynthesizeClip(std::string_view name, int sampleRate) {
    ClipSynth s(sampleRate);
    if (name == "gear") {  // a mechanical clunk: a low thud and a short click
        s.Tone(0, 0.12f, 140, 70, 0.7f, 30, 0.6f);
        s.Noise(0, 0.05f, 0.5f, 60, 0.5f);
        s.Noise(0.06f, 0.04f, 0.3f, 80, 0.8f);
    } else if (name == "hit") {  // a crash: noise with a falling body
        s.Noise(0, 0.35f, 0.9f, 12, 0.35f);
        s.Tone(0, 0.25f, 110, 45, 0.6f, 14, 0.8f);
    } else if (name == "win") {  // a rising major arpeggio
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) s.Tone(0.11f * static_cast<float>(i), 0.45f, notes[i], notes[i], 0.45f, 5, 0.4f);
    } else if (name == "fail") {  // two falling tones
        s.Tone(0, 0.3f, 392, 370, 0.5f, 4, 0.5f);
        s.Tone(0.28f, 0.55f, 311, 262, 0.5f, 3, 0.5f);
    } else if (name == "coin") {  // the classic two-step chime
        s.Tone(0, 0.08f, 987.8f, 987.8f, 0.45f, 8, 0.2f);
        s.Tone(0.07f, 0.35f, 1318.5f, 1318.5f, 0.45f, 7, 0.2f);
    } else if (name == "button") {  // a soft tick
        s.Tone(0, 0.06f, 880, 660, 0.5f, 50, 0.3f);
        s.Noise(0, 0.015f, 0.2f, 200, 0.9f);
    } else {
        return {};
    }
    return s.Done();
}

void RegisterClips() {
    // Synthesised on first use, so a start pays only for the sounds it plays.
    for (const std::string& name : ClipNames())
        engine::ClipLibrary::RegisterDeferred(name, [name] {
            return engine::AudioClip{SynthesizeClip(name, kClipRate), kClipRate};
        });
}

}  // namespace game::art
