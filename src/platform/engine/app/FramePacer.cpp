/*
 * Keeps a due time that moves on by one whole period a frame, not by the time measured, so small
 * delays do not add up.
 */
#include "FramePacer.h"

#include <algorithm>
#include <thread>

namespace pool::engine {

FramePacer::FramePacer(double framesPerSecond, std::function<Clock::time_point()> now,
                       std::function<void(Clock::time_point)> sleepUntil)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1.0)))),
      now_(now ? std::move(now) : [] { return Clock::now(); }),
      sleepUntil_(sleepUntil ? std::move(sleepUntil)
                             : [](Clock::time_point t) { std::this_thread::sleep_until(t); }) {}

void FramePacer::endFrame(Engine&) {
    Clock::time_point now = now_();
    // At 60 frames a second the period is about 16.7 ms: a frame 10 ms late skips the sleep but
    // keeps the schedule, one 20 ms late starts a new schedule from now.
    if (!started_ || now > next_ + period_) {
        started_ = true;
        next_ = now + period_;
        return;
    }
    if (now < next_) sleepUntil_(next_);
    next_ += period_;
}

}  // namespace pool::engine
