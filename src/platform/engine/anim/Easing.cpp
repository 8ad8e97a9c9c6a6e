/*
 * Clamps the progress to 0..1, then puts it through one closed formula per curve. The back curves
 * leave that range on their way, so a caller can get values below 0 or above 1 in between.
 */
#include "Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool::engine {

namespace {

constexpr float kBack = 1.70158f;  // the classic overshoot of about 10 %

// Four parabolas of equal steepness that meet at height 1. The first rises from 0; the others dip
// to 0.75, 0.9375 and 0.984375. At t = 2/d, for example, the second gives 0.25 + 0.75 and the
// third 0.0625 + 0.9375, both 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    auto arc = [&](float centre, float top) {
        float u = t - centre / d;
        return n * u * u + top;
    };
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return arc(1.5f, 0.75f);
    if (t < 2.5f / d) return arc(2.25f, 0.9375f);
    return arc(2.625f, 0.984375f);
}

}  // namespace

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3.0f);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::Step:
            return t >= 1 ? 1.0f : 0.0f;
    }
    // Reached only by a value that is no enumerator, which is then treated as Linear.
    return t;
}

}  // namespace pool::engine
