/*
 * Maps 32-bit values from source_ onto int and float ranges; by default source_ draws from the
 * object's own Mersenne Twister.
 */
#include "Random.h"

namespace pool::engine {

Random::Random() : Random(std::random_device{}()) {}

Random::Random(std::uint32_t seed) : engine_(seed) {
    source_ = [this] { return static_cast<std::uint32_t>(engine_()); };
}

void Random::seed(std::uint32_t seed) {
    engine_.seed(seed);
    // Reseeding also replaces a source installed by setSource.
    source_ = [this] { return static_cast<std::uint32_t>(engine_()); };
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // 64-bit arithmetic, since the span between two ints can exceed an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // For range(5, 8) the span is 3, so a source value of 10 gives 5 + 1 = 6.
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(source_() % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    // Dividing by the largest 32-bit value lets unit reach exactly 1, which makes the maximum
    // attainable.
    double unit = source_() / 4294967295.0;
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace pool::engine
