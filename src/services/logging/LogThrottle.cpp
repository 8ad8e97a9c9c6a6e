/*
 * Token bucket that decides under one mutex whether a log line may go out, and counts the refused
 * ones for the next line that passes.
 */
#include "LogThrottle.h"

#include <algorithm>
#include <utility>

namespace pool::services {

LogThrottle::LogThrottle(double perSecond, double burst) : perSecond_(perSecond), burst_(burst), tokens_(burst) {}

std::optional<std::uint64_t> LogThrottle::admit(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // With 0.5 tokens per second and a burst of 3, four seconds add two tokens, never beyond 3.
    if (last_ && now > *last_)
        tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - *last_).count() * perSecond_);
    if (!last_ || now > *last_) last_ = now;
    if (tokens_ < 1) {
        ++heldBack_;
        return std::nullopt;
    }
    tokens_ -= 1;
    return std::exchange(heldBack_, 0);
}

std::string heldBackNote(std::uint64_t heldBack) {
    if (heldBack == 0) return {};
    return " (" + std::to_string(heldBack) + " similar lines held back)";
}

}  // namespace pool::services
