#pragma once
// Where frame time comes from: the real monotonic clock for a person playing, or a virtual
// clock that advances a fixed frame time per frame for --headless runs and every test.

#include <chrono>

namespace pool::engine {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since some fixed start; never goes back.
    virtual double now() = 0;
    /// Called once at the start of every frame, before now(); the virtual clock advances here.
    virtual void beginFrame() {}
};

class RealClock : public Clock {
public:
    double now() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}
    double now() override { return now_; }
    void beginFrame() override { now_ += frameSeconds_; }
    double frameSeconds() const { return frameSeconds_; }

private:
    double frameSeconds_;
    double now_ = 0;
};

}  // namespace pool::engine
