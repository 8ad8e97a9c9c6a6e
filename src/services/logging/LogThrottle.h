#pragma once
// Bounds a kind of log line that outsiders can provoke at will (refused or timed-out connections),
// so a flood of them cannot fill the disk or drown the lines that matter. Safe from any thread.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace pool::services {

class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    /// `burst` lines at once, then `perSecond` on average.
    LogThrottle(double perSecond, double burst);

    /// Whether a line may be written at `now`: the number of lines held back since the last one
    /// let through (to say so in this one), or nothing when this line must be held back too.
    std::optional<std::uint64_t> admit(Clock::time_point now);

private:
    std::mutex mutex_;
    double perSecond_;
    double burst_;
    double tokens_;
    std::optional<Clock::time_point> last_;
    std::uint64_t heldBack_ = 0;
};

/// " (N similar lines held back)" when N > 0, else empty: the tail of a throttled line.
std::string heldBackNote(std::uint64_t heldBack);

}  // namespace pool::services
