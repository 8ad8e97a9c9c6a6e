#include "PhysicsMaterial.h"

#include <algorithm>

namespace pool::engine {

float combineMaterialValues(float a, MaterialCombine ruleA, float b, MaterialCombine ruleB) {
    switch (std::max(ruleA, ruleB)) {
        case MaterialCombine::Average:
            return (a + b) * 0.5f;
        case MaterialCombine::Minimum:
            return std::min(a, b);
        case MaterialCombine::Multiply:
            return a * b;
        case MaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace pool::engine
