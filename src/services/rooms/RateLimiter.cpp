/*
 * Refills tokens from the time between calls: at a rate of 240, half a second adds 120, up to
 * burst_.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace pool::services::rooms {

bool RateLimiter::allow(double now) {
    if (last_ >= 0 && now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    // A time earlier than last_ neither refills nor rewinds it.
    if (last_ < 0 || now > last_) last_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

}  // namespace pool::services::rooms
