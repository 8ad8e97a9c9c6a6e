#pragma once
// Easing curves: map the linear progress of a tween (0..1) to the eased progress.

namespace pool::engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
    InBack,   // pulls back a little before it goes
    OutBack,  // overshoots a little and settles: pop-ups
    OutBounce,
    Step,  // holds the start value, jumps to the end value at the end
};

/// The eased progress for t (clamped to 0..1); every curve gives 0 at 0 and 1 at 1.
float applyEase(Ease ease, float t);

}  // namespace pool::engine
