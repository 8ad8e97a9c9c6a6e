#pragma once
// A set of physics layers (0..31), for queries and for the collision matrix.

#include <cstdint>
#include <initializer_list>

namespace pool::engine {

struct LayerMask {
    std::uint32_t bits = ~0u;

    /// Every layer.
    static constexpr LayerMask everything() { return {~0u}; }
    /// No layer.
    static constexpr LayerMask nothing() { return {0u}; }
    /// Exactly the layers listed.
    static constexpr LayerMask of(std::initializer_list<int> layers) {
        LayerMask mask{0u};
        for (int layer : layers) mask = mask.with(layer);
        return mask;
    }
    /// This set plus one layer.
    constexpr LayerMask with(int layer) const { return {bits | bit(layer)}; }
    /// This set without one layer.
    constexpr LayerMask without(int layer) const { return {bits & ~bit(layer)}; }
    /// True when the layer is in the set.
    constexpr bool contains(int layer) const { return (bits & bit(layer)) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;

  private:
    static constexpr std::uint32_t bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

}  // namespace pool::engine
