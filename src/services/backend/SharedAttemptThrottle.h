#pragma once
// A throttle counted in Redis, so that the attempts made through every node count together: a
// sorted set per key of the attempts' times, trimmed and read by one script, so concurrent
// nodes never lose a count. Keys are hashed (they are e-mail and network addresses). While
// Redis cannot be reached, the node counts on its own and says so in its log.

#include "services/backend/AttemptThrottle.h"
#include "services/logging/LogThrottle.h"

#include <atomic>
#include <memory>

namespace pool::services::redis {
class RedisClient;
}

namespace pool::services::backend {

class SharedAttemptThrottle final : public AttemptCounter {
public:
    /// `name` tells this throttle's keys from the others'. `redis` must outlive the throttle.
    SharedAttemptThrottle(redis::RedisClient& redis, std::string name, const ServiceClock& clock, int limit,
                          std::int64_t windowSeconds);

    std::optional<int> retryAfter(const std::string& key) override;
    void record(const std::string& key) override;
    void clear(const std::string& key) override;

private:
    std::string redisKey(const std::string& key) const;
    void reportLocalCounting(const std::exception& error);

    redis::RedisClient& redis_;
    std::string name_;
    const ServiceClock& clock_;
    int limit_;
    std::int64_t window_;
    AttemptThrottle local_;  // while Redis is away
    std::string memberPrefix_;  // tells this node's attempts from other nodes' of the same second
    std::atomic<std::uint64_t> attempts_ = 0;
    LogThrottle logs_{0.1, 3};
};

/// A throttle for `name`: shared through `redis` when there is one, else in this process.
std::unique_ptr<AttemptCounter> makeAttemptCounter(redis::RedisClient* redis, std::string name,
                                                   const ServiceClock& clock, int limit, std::int64_t windowSeconds);

}  // namespace pool::services::backend
