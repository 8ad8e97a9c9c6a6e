#pragma once
// Counts attempts per key (an account, an address) in a sliding window and says how long a key
// must wait once it has used up its allowance. Time comes from the service clock.

#include "services/storage/ServiceClock.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pool::services::backend {

class AttemptThrottle {
public:
    /// `limit` attempts per `windowSeconds`; at most `maxKeys` keys are remembered (the oldest
    /// are forgotten first), so a flood of distinct keys cannot exhaust memory.
    AttemptThrottle(const ServiceClock& clock, int limit, std::int64_t windowSeconds, std::size_t maxKeys = 100'000);

    /// Seconds to wait before `key` may try again, or empty when it may try now.
    std::optional<int> retryAfter(const std::string& key);

    /// Counts one attempt of `key`.
    void record(const std::string& key);

    /// Forgets `key` (a successful login clears its failures).
    void clear(const std::string& key);

private:
    void dropExpired(std::deque<std::int64_t>& attempts, std::int64_t now) const;
    void forgetOldestKeys();

    const ServiceClock& clock_;
    int limit_;
    std::int64_t window_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> attempts_;
};

}  // namespace pool::services::backend
