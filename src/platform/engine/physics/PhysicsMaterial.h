#pragma once
// How a collider bounces and rubs. When two colliders touch, each value of the pair is combined by
// the rule of higher rank among the two: average < minimum < multiply < maximum.

namespace pool::engine {

enum class MaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    float bounciness = 0.0f;  // 0 keeps no normal speed, 1 keeps all of it
    float friction = 0.6f;    // Coulomb friction coefficient at the contact
    MaterialCombine bounceCombine = MaterialCombine::Average;
    MaterialCombine frictionCombine = MaterialCombine::Average;
    // A harder hit keeps less, as a rubber cushion does: with a hardHitSpeed above 0 the bounciness
    // goes linearly from `bounciness` (closing speed 0) to hardBounciness (closing speed
    // hardHitSpeed and above).
    float hardHitSpeed = 0.0f;
    float hardBounciness = 0.0f;

    bool operator==(const PhysicsMaterial&) const = default;

    /// The bounciness for a hit at this closing speed.
    float bouncinessAt(float closingSpeed) const;
};

/// The value the contact uses for two colliders' values a and b under their combine rules.
float combineMaterialValues(float a, MaterialCombine ruleA, float b, MaterialCombine ruleB);

}  // namespace pool::engine
