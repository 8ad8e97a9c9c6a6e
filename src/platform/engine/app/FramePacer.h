#pragma once
// Keeps the real-clock game at its frame rate: at the end of every frame it sleeps until the next
// frame is due (on top of vsync, which may already hold the frame). A frame that ran late starts
// the count again rather than rushing to catch up.

#include "platform/engine/core/EngineSystem.h"

#include <chrono>
#include <functional>

namespace pool::engine {

class FramePacer : public EngineSystem {
  public:
    using Clock = std::chrono::steady_clock;
    /// `now` and `sleepUntil` default to the steady clock and the thread's sleep.
    explicit FramePacer(double framesPerSecond, std::function<Clock::time_point()> now = nullptr,
                        std::function<void(Clock::time_point)> sleepUntil = nullptr);

    void endFrame(Engine& engine) override;
    /// When the next frame is due.
    Clock::time_point nextFrame() const { return next_; }

  private:
    Clock::duration period_;
    std::function<Clock::time_point()> now_;
    std::function<void(Clock::time_point)> sleepUntil_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace pool::engine
