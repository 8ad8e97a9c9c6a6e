#pragma once
// Rotations. The cue turns about z only, so the game mostly uses eulerZ and fromEulerZ.

#include "Vector3.h"

namespace pool::engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    /// Rotation by Euler angles in degrees, applied z, then x, then y (the game engine's order).
    static Quaternion euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    static Quaternion fromEulerZ(float zDegrees) { return angleAxis(zDegrees, Vector3::forward()); }

    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    /// The angle about z in degrees, in [0, 360).
    float eulerZ() const { return eulerAngles().z; }

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    Quaternion normalized() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    constexpr bool operator==(const Quaternion&) const = default;

    /// Unsigned angle in degrees between two rotations.
    static float angle(const Quaternion& a, const Quaternion& b);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
};

}  // namespace pool::engine
