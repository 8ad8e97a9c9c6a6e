/*
 * Refills the bucket lazily: take() first credits the time since the last credit, capped at the
 * burst, then spends one whole token if there is one.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace pool::services::chat {

RateLimiter::RateLimiter(double perSecond, double burst, Clock::time_point start)
    : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(start) {}

bool RateLimiter::take(Clock::time_point now) {
    // An equal or earlier time credits nothing and leaves last_ alone, so no interval counts
    // twice.
    if (now > last_) {
        double elapsed = std::chrono::duration<double>(now - last_).count();
        // At 30 per second, 100 ms add 3 tokens.
        tokens_ = std::min(burst_, tokens_ + elapsed * perSecond_);
        last_ = now;
    }
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

}  // namespace pool::services::chat
