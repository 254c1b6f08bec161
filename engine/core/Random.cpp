/*
 * Expands a 64-bit seed into four state words and cuts integers and floats from that one stream,
 * so an added or removed draw shifts all later results.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the local seed on each pass, so even seed 0 cannot leave all four words
    // zero, a state the generator would never leave.
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting: INT_MIN to INT_MAX would overflow int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the distribution exactly uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do v = NextU64();
    while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(v % span));
}

// 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
float Random::Value01() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
    if (max <= min) return min;
    const float v = min + (max - min) * static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
    // Rounding in the scaling above can overshoot max.
    return v > max ? max : v;
}

Random& Random::Global() {
    static Random r;
    return r;
}

}  // namespace engine
