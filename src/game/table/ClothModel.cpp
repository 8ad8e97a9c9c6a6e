#include "game/table/ClothModel.h"

#include <algorithm>
#include <cmath>

namespace pool::game {

using engine::Vector3;

namespace {

constexpr float kSlipEpsilon = 1e-4f;

// The spin of a ball that rolls without slipping at velocity v.
Vector3 rollingSpin(Vector3 v, float radius, float spinZ) { return {v.y / radius, -v.x / radius, spinZ}; }

/// Slides for dt; returns the part of dt left once the ball rolls (0 when it still slides).
float slide(BallMotion& m, Vector3 slip, float radius, float dt, const ClothConstants& c) {
    const float slipSpeed = slip.magnitude();
    const float frictionAccel = c.slidingFriction * c.gravity;
    // The slip shrinks at 7/2 of the friction's deceleration; stop exactly at rolling.
    const float fullStep = 3.5f * frictionAccel * dt;
    const bool reachesRolling = slipSpeed <= fullStep;
    const float fraction = reachesRolling ? slipSpeed / fullStep : 1.0f;
    const Vector3 dir = slip / slipSpeed;
    const Vector3 dv = dir * (-frictionAccel * dt * fraction);
    // Torque r x F with r = (0, 0, R), over I = 2/5 m R^2.
    const Vector3 torquePerMass = Vector3::cross({0, 0, radius}, dir * -frictionAccel);
    const Vector3 dw = torquePerMass * (2.5f / (radius * radius) * dt * fraction);
    m.velocity += dv;
    m.angularVelocity.x += dw.x;
    m.angularVelocity.y += dw.y;
    if (reachesRolling) m.angularVelocity = rollingSpin(m.velocity, radius, m.angularVelocity.z);
    return reachesRolling ? dt * (1 - fraction) : 0.0f;
}

BallMotion roll(BallMotion m, float radius, float dt, const ClothConstants& c) {
    const float speed = std::hypot(m.velocity.x, m.velocity.y);
    const float slower = speed - c.rollingFriction * c.gravity * dt;
    if (slower <= 0) {
        m.velocity = {0, 0, m.velocity.z};
    } else {
        m.velocity.x *= slower / speed;
        m.velocity.y *= slower / speed;
    }
    m.angularVelocity = rollingSpin(m.velocity, radius, m.angularVelocity.z);
    return m;
}

float decaySpin(float spin, float dt, const ClothConstants& c) {
    const float step = c.spinDeceleration * dt;
    if (std::fabs(spin) <= step) return 0;
    return spin > 0 ? spin - step : spin + step;
}

}  // namespace

Vector3 slipVelocity(const BallMotion& m, float radius) {
    const Vector3 spinPart = Vector3::cross(m.angularVelocity, {0, 0, radius});
    return {m.velocity.x + spinPart.x, m.velocity.y + spinPart.y, 0};
}

BallMotion applyCloth(BallMotion m, float radius, float dt, const ClothConstants& c) {
    const Vector3 slip = slipVelocity(m, radius);
    // The physics step leaves a rolling ball with a trace of slip; it rolls for what is left of dt.
    const float rollingTime = slip.magnitude() > kSlipEpsilon ? slide(m, slip, radius, dt, c) : dt;
    if (rollingTime > 0) m = roll(m, radius, rollingTime, c);
    m.angularVelocity.z = decaySpin(m.angularVelocity.z, dt, c);
    return m;
}

}  // namespace pool::game
