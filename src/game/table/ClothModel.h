#pragma once
// What the cloth does to a ball between contacts. The balls' depth is frozen, so the physics
// engine sees no table: sliding friction (which turns the strike's spin into roll), rolling
// resistance and the decay of spin about the vertical are applied here, once per physics step.
//
// Table frame: the cloth is below each ball at +z (the camera looks along +z), so the contact
// point is r = (0, 0, R) from the centre and a ball rolling along +x spins about -y.

#include "platform/engine/core/Vector3.h"

namespace pool::game {

/// Billiards constants scaled to the table: one unit is 0.159 m (a 57 mm ball is 0.36 across).
struct ClothConstants {
    float gravity = 61.7f;          // 9.81 m/s^2 in units/s^2
    float slidingFriction = 0.2f;   // ball-cloth, sliding
    float rollingFriction = 0.01f;  // rolling resistance
    float spinDeceleration = 10.0f; // rad/s^2, spin about the vertical
};

/// One ball's motion in the table plane: velocity (z ignored) and angular velocity.
struct BallMotion {
    engine::Vector3 velocity;
    engine::Vector3 angularVelocity;
};

/// The contact point's velocity against the cloth; zero when the ball rolls.
engine::Vector3 slipVelocity(const BallMotion& m, float radius);

/// Advances the cloth's effect on one ball by dt seconds.
BallMotion applyCloth(BallMotion m, float radius, float dt, const ClothConstants& c = {});

}  // namespace pool::game
