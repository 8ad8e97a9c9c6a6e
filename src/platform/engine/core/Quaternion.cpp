/*
 * Implements rotations by converting to glm quaternions, computing there and converting back.
 * euler and eulerAngles form a pair and must keep the same axis order. Angles are degrees outside
 * and radians inside glm.
 */
#include "Quaternion.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

namespace pool::engine {

namespace {

// glm's constructor takes w first, while Quaternion stores it last.
glm::quat toGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion fromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, which must
    // become 0 to stay below 360.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

}  // namespace

Quaternion Quaternion::euler(float xDegrees, float yDegrees, float zDegrees) {
    glm::quat qx = glm::angleAxis(glm::radians(xDegrees), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(yDegrees), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(zDegrees), glm::vec3(0, 0, 1));
    // The rightmost factor turns first, so swapping factors changes the result.
    return fromGlm(qy * qx * qz);
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    // glm expects a unit axis; another length would give a quaternion that is not a pure rotation.
    Vector3 unit = axis.normalized();
    return fromGlm(glm::angleAxis(glm::radians(degrees), glm::vec3(unit.x, unit.y, unit.z)));
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of euler(): R = Ry * Rx * Rz, so the matrix is decomposed in YXZ order.
    glm::mat4 m = glm::mat4_cast(toGlm(normalized()));
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
    // Extraction yields y, x, z, put back here as x, y, z. A pitch of -10 is reported as 350.
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

Quaternion Quaternion::operator*(const Quaternion& o) const { return fromGlm(toGlm(*this) * toGlm(o)); }

Vector3 Quaternion::operator*(Vector3 v) const {
    glm::vec3 r = toGlm(*this) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A near-zero quaternion has no direction to keep, and dividing by n would blow up.
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence abs. The cap keeps rounding from pushing acos out of
    // its domain. Rotations 90 degrees apart give about 0.707, and acos yields 45, doubled to 90.
    float d = std::min(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return fromGlm(glm::slerp(toGlm(a), toGlm(b), std::clamp(t, 0.0f, 1.0f)));
}

}  // namespace pool::engine
