#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str). At most `concurrency` hashes run at
// once: each costs tens of milliseconds of a core and its memory limit, and a storm of logins
// must leave cores to the other requests.

#include <cstddef>
#include <cstdint>
#include <semaphore>
#include <string>
#include <string_view>

namespace pool::services {

/// Argon2id cost; the defaults are libsodium's interactive limits.
struct PasswordHashSettings {
    std::uint64_t opsLimit = 2;                     // crypto_pwhash_OPSLIMIT_INTERACTIVE
    std::size_t memLimitBytes = 64u * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE
    unsigned concurrency = 0;                       // hashes at once; 0 = half the cores (1..8)
};

class PasswordHasher {
public:
    /// Throws std::invalid_argument for a cost below libsodium's minimum.
    explicit PasswordHasher(const PasswordHashSettings& settings);

    /// The self-describing hash string (algorithm, cost, salt, digest). Throws on exhaustion.
    std::string hash(std::string_view password);

    /// True when `password` matches `storedHash`; false for a malformed hash.
    bool verify(std::string_view storedHash, std::string_view password);

    /// Spends the time of a verification without a stored hash, so an unknown account answers as
    /// slowly as a wrong password.
    void verifyNothing(std::string_view password);

    unsigned concurrency() const { return concurrency_; }

private:
    class Slot;
    static std::string randomDecoy();
    std::uint64_t opsLimit_;
    std::size_t memLimit_;
    unsigned concurrency_;
    std::counting_semaphore<1024> slots_;
    std::string decoyHash_;
};

}  // namespace pool::services
