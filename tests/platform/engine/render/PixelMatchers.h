#pragma once
// Colour comparisons for pictures read back from the renderer (one step of 8-bit rounding apart).

#include "platform/engine/core/Color.h"

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

namespace pool::engine {

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

MATCHER_P(ColorNear, expected, "is within 0.02 of " + ::testing::PrintToString(expected)) {
    return std::abs(arg.r - expected.r) < 0.02f && std::abs(arg.g - expected.g) < 0.02f &&
           std::abs(arg.b - expected.b) < 0.02f && std::abs(arg.a - expected.a) < 0.02f;
}

}  // namespace pool::engine
