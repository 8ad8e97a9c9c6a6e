#pragma once
// Random integers and floats from an injectable source, so that a test can fix the rack.

#include <cstdint>
#include <functional>
#include <random>

namespace pool::engine {

class Random {
public:
    /// A source returns uniformly distributed 32-bit values.
    using Source = std::function<std::uint32_t()>;

    Random();
    explicit Random(std::uint32_t seed);
    Random(const Random&) = delete;  // the default source points at this object's engine
    Random& operator=(const Random&) = delete;

    void setSource(Source source) { source_ = std::move(source); }
    void seed(std::uint32_t seed);

    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    std::uint32_t next() { return source_(); }

private:
    std::mt19937 engine_;
    Source source_;
};

}  // namespace pool::engine
