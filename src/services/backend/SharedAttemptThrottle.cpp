/*
 * Counts attempts per key in a Redis sorted set and answers how long a key must wait. Redis runs a
 * script as one unit, so trimming, adding and counting cannot interleave with another node's. When
 * a Redis call throws RedisError, the same question or attempt goes to the in-process `local_`
 * throttle instead, and a rate-limited warning is logged. The factory at the end picks this class
 * or the purely local one.
 */
#include "services/backend/SharedAttemptThrottle.h"

#include "services/auth/SecretTokens.h"
#include "services/redis/RedisClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <random>

namespace pool::services::backend {

namespace {

// KEYS[1] the key; ARGV: now, window, limit, a member naming this attempt. The same window as
// AttemptThrottle: an attempt leaves it `window` seconds after it was made, and only the last
// `limit` attempts are kept.
constexpr std::string_view kRecord = R"lua(
local now, window, limit = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - window)
redis.call('ZADD', KEYS[1], now, ARGV[4])
local extra = redis.call('ZCARD', KEYS[1]) - limit
if extra > 0 then redis.call('ZREMRANGEBYRANK', KEYS[1], 0, extra - 1) end
redis.call('EXPIRE', KEYS[1], window)
return 0
)lua";

// The seconds until the oldest of the last `limit` attempts leaves the window, 0 when free.
constexpr std::string_view kRetryAfter = R"lua(
local now, window, limit = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - window)
if redis.call('ZCARD', KEYS[1]) < limit then return 0 end
local oldest = redis.call('ZRANGE', KEYS[1], -limit, -limit, 'WITHSCORES')
return math.max(1, tonumber(oldest[2]) + window - now)
)lua";

// Drawn once per throttle. A sorted set holds a member once, so two nodes writing the same member
// would count as one attempt.
std::string nodeTag() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

}  // namespace

SharedAttemptThrottle::SharedAttemptThrottle(redis::RedisClient& redis, std::string name, const ServiceClock& clock,
                                             int limit, std::int64_t windowSeconds)
    : redis_(redis),
      name_(std::move(name)),
      clock_(clock),
      limit_(std::max(1, limit)),
      window_(std::max<std::int64_t>(1, windowSeconds)),
      local_(clock, limit, windowSeconds),
      memberPrefix_(nodeTag()) {}

std::optional<int> SharedAttemptThrottle::retryAfter(const std::string& key) {
    try {
        // With limit 3, window 60 and attempts at 100, 110 and 120, a call at 130 reads the third
        // newest (100) and gets 100 + 60 - 130 = 30 seconds.
        auto wait = redis_.script(kRetryAfter, {redisKey(key)},
                                  {std::to_string(clock_.nowSeconds()), std::to_string(window_), std::to_string(limit_)});
        if (wait <= 0) return std::nullopt;
        return static_cast<int>(wait);
    } catch (const redis::RedisError& e) {
        reportLocalCounting(e);
        return local_.retryAfter(key);
    }
}

void SharedAttemptThrottle::record(const std::string& key) {
    std::string now = std::to_string(clock_.nowSeconds());
    // Time, node tag and a running number: without the number, two attempts of one second on this
    // node would merge into one member.
    std::string member = now + ":" + memberPrefix_ + ":" + std::to_string(++attempts_);
    try {
        redis_.script(kRecord, {redisKey(key)}, {now, std::to_string(window_), std::to_string(limit_), member});
    } catch (const redis::RedisError& e) {
        reportLocalCounting(e);
        local_.record(key);
    }
}

void SharedAttemptThrottle::clear(const std::string& key) {
    // Cleared first and outside the try, so attempts counted locally during an outage are
    // forgotten even when the DEL fails.
    local_.clear(key);
    try {
        redis_.integer({"DEL", redisKey(key)});
    } catch (const redis::RedisError& e) {
        reportLocalCounting(e);
    }
}

std::string SharedAttemptThrottle::redisKey(const std::string& key) const {
    return "pool:throttle:" + name_ + ":" + sha256Hex(key);
}

void SharedAttemptThrottle::reportLocalCounting(const std::exception& error) {
    // `admit` holds back repeats, since an outage would otherwise log a line for every call.
    if (auto heldBack = logs_.admit(LogThrottle::Clock::now()))
        spdlog::warn("backend: {} throttle counts on this node alone: {}{}", name_, error.what(), heldBackNote(*heldBack));
}

std::unique_ptr<AttemptCounter> makeAttemptCounter(redis::RedisClient* redis, std::string name,
                                                   const ServiceClock& clock, int limit, std::int64_t windowSeconds) {
    // A null `redis` means a single process counts for itself.
    if (redis) return std::make_unique<SharedAttemptThrottle>(*redis, std::move(name), clock, limit, windowSeconds);
    return std::make_unique<AttemptThrottle>(clock, limit, windowSeconds);
}

}  // namespace pool::services::backend
