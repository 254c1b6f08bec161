#pragma once
// A seeded random source (xoshiro256**), the same sequence on every machine
// for a given seed, so tests and the autoplay driver are reproducible.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed);
    void Seed(std::uint64_t seed);

    std::uint64_t NextU64();
    // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    float Value01();  // [0, 1)

    // The process-wide source (seeded by the program's --seed).
    static Random& Global();

private:
    std::uint64_t s_[4];
};

}  // namespace engine
