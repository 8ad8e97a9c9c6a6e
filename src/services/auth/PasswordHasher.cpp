#include "services/auth/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace pool::services {

namespace {

unsigned defaultConcurrency(unsigned requested) {
    if (requested > 0) return std::min(requested, 1024u);
    return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
}

}  // namespace

// Holds one of the hashing slots for its lifetime.
class PasswordHasher::Slot {
public:
    explicit Slot(std::counting_semaphore<1024>& slots) : slots_(slots) { slots_.acquire(); }
    ~Slot() { slots_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::counting_semaphore<1024>& slots_;
};

PasswordHasher::PasswordHasher(const PasswordHashSettings& settings)
    : opsLimit_(settings.opsLimit),
      memLimit_(settings.memLimitBytes),
      concurrency_(defaultConcurrency(settings.concurrency)),
      slots_(concurrency_) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    if (opsLimit_ < crypto_pwhash_OPSLIMIT_MIN || memLimit_ < crypto_pwhash_MEMLIMIT_MIN)
        throw std::invalid_argument("password hash cost below libsodium's minimum");
    decoyHash_ = hash(randomDecoy());
}

std::string PasswordHasher::randomDecoy() {
    char text[33];
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    sodium_bin2hex(text, sizeof text, raw, sizeof raw);
    return text;
}

std::string PasswordHasher::hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    Slot slot(slots_);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) {
    // crypto_pwhash_str_verify wants a NUL-terminated hash of at most STRBYTES.
    if (storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    std::string terminated(storedHash);
    Slot slot(slots_);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNothing(std::string_view password) { verify(decoyHash_, password); }

}  // namespace pool::services
