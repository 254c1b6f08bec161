#pragma once
// The game's sound effects, synthesised from short envelopes of tones and
// noise (no recorded audio in the repository) and registered in engine/fx's
// ClipLibrary: "gear", "hit", "win", "fail", "coin", "button"; and the loops
// "engine" (a six-cylinder diesel at 1000 rpm: played faster or slower, it
// follows the revs), "tyres" (rolling on asphalt), "beeper" (the reversing
// warning) and "music" (an 8 s tune at 120 beats a minute), each seamless.
#include <string>
#include <string_view>
#include <vector>

namespace game::art {

// The rate the clips are registered at; the audio output converts them to its device's.
inline constexpr int kClipRate = 44100;

// The engine loop's revs: it plays at pitch rpm / kEngineLoopRpm.
inline constexpr float kEngineLoopRpm = 1000;

// The one-shot effects.
const std::vector<std::string>& ClipNames();
// The loops.
const std::vector<std::string>& LoopClipNames();
// Mono samples in [-1, 1]; empty for an unknown name. Effects and loops alike.
std::vector<float> SynthesizeClip(std::string_view name, int sampleRate);
// Registering again synthesises them again and replaces them.
void RegisterClips();

}  // namespace game::art
