#pragma once
// The game's sound effects, synthesised at start from short envelopes of
// tones and noise (no recorded audio in the repository): "gear", "hit",
// "win", "fail", "coin", "button". Mono float samples in [-1, 1].
#include <string>
#include <string_view>
#include <vector>

namespace engine {

const std::vector<std::string>& BuiltInClipNames();
// Empty for an unknown name.
std::vector<float> SynthesizeClip(std::string_view name, int sampleRate);

}  // namespace engine
