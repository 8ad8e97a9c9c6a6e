/*
 * Holds the vector helpers kept out of the header: angle measurement, tolerant comparison and
 * printing.
 */
#include "Vector3.h"

#include <algorithm>
#include <numbers>

namespace pool::engine {

float Vector3::angle(Vector3 a, Vector3 b) {
    float denominator = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    float cosine = std::clamp(dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

bool approximately(Vector3 a, Vector3 b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace pool::engine
