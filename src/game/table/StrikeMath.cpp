/*
 * Stateless arithmetic for the strike and the prize text: each result depends only on the
 * arguments and the header's constants.
 */
#include "game/table/StrikeMath.h"

#include <cmath>
#include <cstdio>

namespace pool::game {

using engine::Vector3;

int stepsFromPull(float handleY, float restY, float endY) {
    const float span = endY - restY;
    if (span == 0) return 0;
    // The absolute ratio works for either direction of travel, and the cast drops the fraction.
    // With rest 2, end -2 and handle 1, the ratio is 0.25 and 12.5 becomes 12.
    float ratio = std::fabs((handleY - restY) / span);
    if (ratio > 1) ratio = 1;
    return static_cast<int>(ratio * kMaxSteps);
}

float clampHandleY(float y, float restY, float endY) {
    if (y > restY) return restY;
    if (y < endY) return endY;
    return y;
}

float indicatorGrey(float handleY, float restY) {
    return (std::fabs(handleY - restY) * 45.0f + 80.0f) / 255.0f;
}

float impulsePerStep(int cuePower) { return (cuePower + 1) * 0.001f + 0.03f; }

Vector3 clampSpinPoint(Vector3 p, Vector3 centre) {
    Vector3 d = p - centre;
    const float length = d.magnitude();
    if (length <= kSpinRadius) return p;
    // The length exceeds kSpinRadius here, so the division cannot be by zero.
    return centre + d * (kSpinRadius / length);
}

Vector3 spinOffset(Vector3 d) { return {0, -d.x / 20.0f, -d.y / 20.0f}; }

Vector3 spinOffsetAlong(Vector3 offset, Vector3 direction) {
    // A plane rotation: offset y 0.05 with direction (0, 1) gives x -0.05 and y 0.
    return {offset.x * direction.x - offset.y * direction.y, offset.x * direction.y + offset.y * direction.x,
            offset.z};
}

namespace {
std::string scaled(long long amount, long long unit, const char* suffix) {
    char buffer[32];
    // Whole multiples print without a decimal: 2000 gives 2k, 2500 gives 2.5k.
    if (amount % unit == 0) {
        std::snprintf(buffer, sizeof buffer, "%lld%s", amount / unit, suffix);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f%s", static_cast<double>(amount) / unit, suffix);
    }
    return buffer;
}
}  // namespace

std::string shortCoinText(long long amount) {
    if (amount < 1000) return std::to_string(amount);
    if (amount < 1000000) return scaled(amount, 1000, "k");
    return scaled(amount, 1000000, "M");
}

}  // namespace pool::game
