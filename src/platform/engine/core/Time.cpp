#include "Time.h"

#include <algorithm>

namespace pool::engine {

namespace {
// A long stall (a debugger, a dragged window) must not make physics catch up for seconds.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
// How much of a fixed step a frame may fall short of it and still run it.
constexpr double kStepTolerance = 1e-4;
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
    // A small tolerance keeps a frame of exactly two steps from running one, then three. The step
    // is a float (1/120 is a little more than 1/120): a step taken within the tolerance leaves
    // nothing owed, or the shortfall would grow by that little every frame and soon skip a step.
    if (fixedDeltaTime_ <= 0) return false;
    if (accumulator_ + fixedDeltaTime_ * kStepTolerance < fixedDeltaTime_) return false;
    accumulator_ = std::max(0.0, accumulator_ - fixedDeltaTime_);
    fixedTime_ += fixedDeltaTime_;
    return true;
}

}  // namespace pool::engine
