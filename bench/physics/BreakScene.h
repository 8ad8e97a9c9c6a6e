#pragma once
// The break both benchmarks simulate: a table of the game's size (four cushions, six pockets) and
// sixteen balls racked as in a match, with the cue ball struck into the rack.

#include <cmath>
#include <ctime>

namespace pool::bench {

/// CPU seconds this process has used.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Point {
    float x, y, z;
};

inline constexpr float kBallDepth = -0.24f;
inline constexpr float kBallRadius = 0.18f;
inline constexpr float kBallMass = 0.031f;
inline constexpr float kHalfLength = 5.36f, kHalfWidth = 2.63f;
inline constexpr float kCentreY = -0.65f;
inline constexpr Point kCueStart{-2.6f, kCentreY, kBallDepth};
inline constexpr Point kApex{2.6f, kCentreY, kBallDepth};
inline constexpr float kStrongestPowerZeroImpulse = 1.55f;
inline constexpr float kCushionThickness = 0.5f, kCushionDepth = 1.0f;
inline constexpr float kCushionBounce = 0.8f, kCushionFriction = 0.2f;
inline constexpr float kBallBounce = 0.95f, kBallFriction = 0.2f;
inline constexpr float kPocketRadius = 0.3f;
inline constexpr float kClothDeceleration = 1.5f, kClothDrag = 0.6f, kSpinDecay = 2.5f;
inline constexpr float kRestSquaredSpeed = 0.005f, kRestAngularSpeed = 0.25f;
inline constexpr float kMaxAngularVelocity = 150;
inline constexpr float kGiveUpSeconds = 60;
inline constexpr float kStepSeconds = 1.0f / 120;

/// A cushion box: centre and full size.
struct Box {
    Point centre, size;
};

inline Box cushion(int i) {
    const float t = kCushionThickness, z = kBallDepth;
    switch (i) {
        case 0: return {{0, kCentreY + kHalfWidth + t / 2, z}, {2 * kHalfLength + 2 * t, t, kCushionDepth}};
        case 1: return {{0, kCentreY - kHalfWidth - t / 2, z}, {2 * kHalfLength + 2 * t, t, kCushionDepth}};
        case 2: return {{kHalfLength + t / 2, kCentreY, z}, {t, 2 * kHalfWidth + 2 * t, kCushionDepth}};
        default: return {{-kHalfLength - t / 2, kCentreY, z}, {t, 2 * kHalfWidth + 2 * t, kCushionDepth}};
    }
}

/// Pocket i of six: the corners and the middles of the long cushions.
inline Point pocket(int i) {
    const float x = (i % 3 - 1) * kHalfLength, y = kCentreY + (i < 3 ? kHalfWidth : -kHalfWidth);
    return {x, y, kBallDepth};
}

/// Ball k of sixteen: the cue ball first, then the rack from its apex.
inline Point ballStart(int k) {
    if (k == 0) return kCueStart;
    const float d = 2 * kBallRadius;
    int index = k - 1, row = 0;
    while (index > row) index -= ++row;
    return {kApex.x + row * 0.9f * d, kApex.y + row * d / 2 - index * d, kBallDepth};
}

/// The strike's direction: at the apex, turned by `turn` radians.
inline Point aimDirection(float turn) {
    float dx = kApex.x - kCueStart.x, dy = kApex.y - kCueStart.y, length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    return {dx * std::cos(turn) - dy * std::sin(turn), dx * std::sin(turn) + dy * std::cos(turn), 0};
}

/// What the cloth does in one step to a ball moving at v with spin w, as both benchmarks apply it:
/// true when the ball has come to rest.
inline bool clothStep(float v[3], float w[3], float dt) {
    const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const float spin = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (speed2 < kRestSquaredSpeed && spin < kRestAngularSpeed) return true;
    const float speed = std::sqrt(speed2);
    const float slowdown = kClothDeceleration + kClothDrag * speed;
    const float keep = speed > slowdown * dt ? 1 - slowdown * dt / speed : 0;
    const float decay = std::exp(-kSpinDecay * dt);
    for (int i = 0; i < 3; ++i) {
        v[i] *= keep;
        w[i] *= decay;
    }
    return false;
}

}  // namespace pool::bench
