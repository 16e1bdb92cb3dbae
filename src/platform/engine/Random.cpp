/*
 * Maps raw 32-bit generator output to floats and ints.
 */
#include "platform/engine/Random.h"

namespace roamer {

float Random::Value() {
    return static_cast<float>(static_cast<double>(generator()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened first, because max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290, so the six draws from there up are retried;
    // keeping them would favour 0 to 5.
    std::uint64_t draw;
    do {
        draw = generator();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

} // namespace roamer
