/*
 * Defines a plain three-float value type with its arithmetic, products and interpolation, mostly
 * constexpr and inline. Operators return new values, and the compound assignments are built on
 * them.
 */
#pragma once
// The small vector type the game code reads in: x right, y up the screen, z into the table.

#include <cmath>
#include <ostream>

namespace pool::engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    // z defaults to 0, so points in the screen plane need only two numbers.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison of each component; use approximately() for computed values.
    constexpr bool operator==(const Vector3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; zero for a (nearly) zero vector.
    Vector3 normalized() const {
        float m = magnitude();
        // The threshold keeps a tiny length from being divided by and blowing up rounding noise
        // into a direction.
        return m > 1e-5f ? *this / m : zero();
    }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: cross(right, up) is forward (0, 0, 1), and swapping
    // them gives (0, 0, -1).
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10 with t 1.5 gives 15.
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Unsigned angle in degrees between two directions.
    static float angle(Vector3 a, Vector3 b);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// Component-wise comparison within a tolerance.
bool approximately(Vector3 a, Vector3 b, float tolerance = 1e-4f);

std::ostream& operator<<(std::ostream& os, Vector3 v);

}  // namespace pool::engine
