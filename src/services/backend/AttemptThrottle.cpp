/*
 * Keeps a queue of attempt times per key, oldest first, and works out the wait from the queue's
 * front. Asking and recording are separate calls: retryAfter changes no count, so the caller must
 * report each attempt through record. The public methods take the mutex, and the private helpers
 * rely on it being held already.
 */
#include "services/backend/AttemptThrottle.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace pool::services::backend {

AttemptThrottle::AttemptThrottle(const ServiceClock& clock, int limit, std::int64_t windowSeconds, std::size_t maxKeys)
    : clock_(clock), limit_(std::max(1, limit)), window_(std::max<std::int64_t>(1, windowSeconds)), maxKeys_(maxKeys) {}

std::optional<int> AttemptThrottle::retryAfter(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = attempts_.find(key);
    if (found == attempts_.end()) return std::nullopt;
    std::int64_t now = clock_.nowSeconds();
    dropExpired(found->second, now);
    // With limit 5, window 60 and attempts at 100 to 104, asking at 110 gives 100 + 60 - 110 = 50
    // seconds; at 160 the first has expired and the key is free.
    if (static_cast<int>(found->second.size()) < limit_) return std::nullopt;
    // Free again when the oldest attempt of the full window leaves it.
    return static_cast<int>(std::max<std::int64_t>(1, found->second.front() + window_ - now));
}

void AttemptThrottle::record(const std::string& key) {
    std::lock_guard lock(mutex_);
    std::int64_t now = clock_.nowSeconds();
    // Must come before the new entry is made: the clean-up would erase its empty queue.
    if (attempts_.size() >= maxKeys_ && !attempts_.contains(key)) forgetOldestKeys();
    auto& attempts = attempts_[key];
    dropExpired(attempts, now);
    attempts.push_back(now);
    // Only the last `limit` attempts decide; older ones need not be kept.
    while (static_cast<int>(attempts.size()) > limit_) attempts.pop_front();
}

void AttemptThrottle::clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    attempts_.erase(key);
}

void AttemptThrottle::dropExpired(std::deque<std::int64_t>& attempts, std::int64_t now) const {
    while (!attempts.empty() && attempts.front() + window_ <= now) attempts.pop_front();
}

void AttemptThrottle::forgetOldestKeys() {
    std::int64_t now = clock_.nowSeconds();
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        dropExpired(it->second, now);
        it = it->second.empty() ? attempts_.erase(it) : std::next(it);
    }
    if (attempts_.size() < maxKeys_) return;
    // Still full of live keys: forget the half whose last attempt is oldest.
    std::vector<std::int64_t> lastTimes;
    for (const auto& [key, times] : attempts_) lastTimes.push_back(times.back());
    std::nth_element(lastTimes.begin(), lastTimes.begin() + lastTimes.size() / 2, lastTimes.end());
    std::int64_t median = lastTimes[lastTimes.size() / 2];
    // Ties with the median go too: last times 10, 20, 20, 30 have median 20, so three keys are
    // forgotten.
    std::erase_if(attempts_, [&](const auto& entry) { return entry.second.back() <= median; });
}

}  // namespace pool::services::backend
