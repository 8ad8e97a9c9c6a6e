#include "Time.h"

#include <algorithm>

namespace pool::engine {

namespace {
// A long stall (a debugger, a dragged window) must not make physics catch up for seconds.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
}  // namespace

void Time::beginFrame(double unscaledDelta) {
    inFrame_ = true;
    unscaledDelta = std::clamp(unscaledDelta, 0.0, kMaximumDeltaTime);
    unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    unscaledTime_ += unscaledDelta;
    double scaled = unscaledDelta * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    accumulator_ += scaled;
}

bool Time::consumeFixedStep() {
    // A small tolerance keeps a frame of exactly two steps from running one, then three.
    if (fixedDeltaTime_ <= 0 || accumulator_ + 1e-9 < fixedDeltaTime_) return false;
    accumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    return true;
}

}  // namespace pool::engine
