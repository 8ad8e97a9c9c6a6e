#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str), computed on a few hashing threads of
// their own that run at a lower CPU priority. The request threads wait for their hash; when too
// many already wait, a new one is refused at once (PasswordHasherBusy), so a storm of logins
// holds neither the cores nor the request threads that the other requests need.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pool::services {

/// Argon2id cost and how many hashes run at once; the cost defaults are libsodium's interactive limits.
struct PasswordHashSettings {
    std::uint64_t opsLimit = 2;                     // crypto_pwhash_OPSLIMIT_INTERACTIVE
    std::size_t memLimitBytes = 64u * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE
    unsigned concurrency = 0;                       // hashes at once; 0 = a quarter of the cores, 1 or 2
    unsigned maxWaiting = 32;                       // hashes queued before new ones are refused
};

/// Too many hashes are waiting; the caller should answer "busy, retry shortly".
class PasswordHasherBusy : public std::runtime_error {
public:
    PasswordHasherBusy() : std::runtime_error("too many password checks are waiting") {}
};

class PasswordHasher {
public:
    /// Throws std::invalid_argument for a cost below libsodium's minimum.
    explicit PasswordHasher(const PasswordHashSettings& settings);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    /// The self-describing hash string (algorithm, cost, salt, digest).
    std::string hash(std::string_view password);

    /// True when `password` matches `storedHash`; false for a malformed hash.
    bool verify(std::string_view storedHash, std::string_view password);

    /// Spends the time of a verification without a stored hash, so an unknown account answers as
    /// slowly as a wrong password.
    void verifyNothing(std::string_view password);

    unsigned concurrency() const { return static_cast<unsigned>(workers_.size()); }

private:
    /// Runs `job` on a hashing thread and waits for it. Throws PasswordHasherBusy.
    void runOnHashingThread(const std::function<void()>& job);
    void work();
    std::string hashNow(std::string_view password) const;

    std::uint64_t opsLimit_;
    std::size_t memLimit_;
    std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::string decoyHash_;
};

}  // namespace pool::services
