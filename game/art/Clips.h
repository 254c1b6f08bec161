#pragma once
// The game's sound effects, synthesised from short envelopes of tones and
// noise (no recorded audio in the repository) and registered in engine/fx's
// ClipLibrary: "gear", "hit", "win", "fail", "coin", "button".
#include <string>
#include <string_view>
#include <vector>

namespace game::art {

// The rate the clips are registered at; the audio output converts them to its device's.
inline constexpr int kClipRate = 44100;

const std::vector<std::string>& ClipNames();
// Mono samples in [-1, 1]; empty for an unknown name.
std::vector<float> SynthesizeClip(std::string_view name, int sampleRate);
// Registering again synthesises them again and replaces them.
void RegisterClips();

}  // namespace game::art
