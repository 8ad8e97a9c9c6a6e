/*
 * Works out a collider's bounciness for a hit speed and merges two colliders' values into one.
 */
#include "PhysicsMaterial.h"

#include <algorithm>

namespace pool::engine {

float PhysicsMaterial::bouncinessAt(float closingSpeed) const {
    if (hardHitSpeed <= 0) return bounciness;
    // With bounciness 0.9, hardBounciness 0.5 and hardHitSpeed 4, a closing speed of 1 gives share
    // 0.25 and so 0.8.
    const float share = std::clamp(closingSpeed / hardHitSpeed, 0.0f, 1.0f);
    return bounciness + (hardBounciness - bounciness) * share;
}

float combineMaterialValues(float a, MaterialCombine ruleA, float b, MaterialCombine ruleB) {
    switch (std::max(ruleA, ruleB)) {
        case MaterialCombine::Average:
            return (a + b) * 0.5f;
        case MaterialCombine::Minimum:
            return std::min(a, b);
        case MaterialCombine::Multiply:
            return a * b;
        case MaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace pool::engine
