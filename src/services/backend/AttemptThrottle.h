#pragma once
// Counts attempts per key (an account, an address) in a sliding window and says how long a key
// must wait once it has used up its allowance. Time comes from the service clock. AttemptThrottle
// counts in this process; SharedAttemptThrottle in Redis, for every node at once.

#include "services/storage/ServiceClock.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pool::services::backend {

/// The throttles' operations, wherever the attempts are counted.
class AttemptCounter {
public:
    virtual ~AttemptCounter() = default;

    /// Seconds to wait before `key` may try again, or empty when it may try now.
    virtual std::optional<int> retryAfter(const std::string& key) = 0;
    /// Counts one attempt of `key`.
    virtual void record(const std::string& key) = 0;
    /// Forgets `key` (a successful login clears its failures).
    virtual void clear(const std::string& key) = 0;
};

class AttemptThrottle final : public AttemptCounter {
public:
    /// `limit` attempts per `windowSeconds`; at most `maxKeys` keys are remembered (the oldest
    /// are forgotten first), so a flood of distinct keys cannot exhaust memory.
    AttemptThrottle(const ServiceClock& clock, int limit, std::int64_t windowSeconds, std::size_t maxKeys = 100'000);

    std::optional<int> retryAfter(const std::string& key) override;
    void record(const std::string& key) override;
    void clear(const std::string& key) override;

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
