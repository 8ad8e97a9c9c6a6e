#pragma once
// A token bucket: `burst` frames at once, refilled at `perSecond`. The caller passes the time, so
// the service uses its steady clock and nothing here reads a clock.

#include <chrono>

namespace pool::services::chat {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// A full bucket of `burst` tokens at `start`.
    RateLimiter(double perSecond, double burst, Clock::time_point start);

    /// Takes one token; false when the bucket is empty (the frame is over the rate).
    bool take(Clock::time_point now);

private:
    double perSecond_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace pool::services::chat
