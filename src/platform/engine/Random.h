#pragma once

#include <cstdint>
#include <random>

namespace roamer {

// The game's one seeded random generator. Same seed, same numbers, on every
// machine: only the generator's raw output is used, never the standard
// library's distributions (whose results differ between implementations).
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : generator(seed) {}
    void Seed(std::uint32_t seed) { generator.seed(seed); }

    // A float in [min, max], both ends included.
    float Range(float min, float max);
    // An int in [min, max): the upper end is excluded, so Range(0, n) indexes
    // a list of n. An empty range (max <= min) gives min.
    int Range(int min, int max);
    // A float in [0, 1].
    float Value();

private:
    std::mt19937 generator;
};

} // namespace roamer
