#include "services/auth/PasswordHasher.h"

#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace pool::services {

namespace {

// Argon2id at 64 MiB is bound by memory, not cores: each hash maps, faults in and unmaps its
// block, and those page-table changes stall every thread of the process. Measured on 15 cores,
// two hashes at once give as many logins per second as seven, while reads keep their speed.
unsigned defaultConcurrency(unsigned requested) {
    if (requested > 0) return std::min(requested, 64u);
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 2u);
}

// Lowers the calling thread's priority (Linux applies a nice value per thread), so that on a
// busy machine the request threads get the cores first.
void lowerThisThreadsPriority() {
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10) != 0) {
        // Not fatal: hashing then competes at the normal priority.
    }
}

std::string randomDecoy() {
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    char text[33];
    sodium_bin2hex(text, sizeof text, raw, sizeof raw);
    return text;
}

}  // namespace

PasswordHasher::PasswordHasher(const PasswordHashSettings& settings)
    : opsLimit_(settings.opsLimit), memLimit_(settings.memLimitBytes), maxWaiting_(std::max(1u, settings.maxWaiting)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    if (opsLimit_ < crypto_pwhash_OPSLIMIT_MIN || memLimit_ < crypto_pwhash_MEMLIMIT_MIN)
        throw std::invalid_argument("password hash cost below libsodium's minimum");
    decoyHash_ = hashNow(randomDecoy());
    for (unsigned i = 0; i < defaultConcurrency(settings.concurrency); ++i) workers_.emplace_back([this] { work(); });
}

PasswordHasher::~PasswordHasher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

std::string PasswordHasher::hash(std::string_view password) {
    std::string result;
    runOnHashingThread([&] { result = hashNow(password); });
    return result;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) {
    // crypto_pwhash_str_verify wants a NUL-terminated hash of less than STRBYTES.
    if (storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    std::string terminated(storedHash);
    bool matches = false;
    runOnHashingThread([&] {
        matches = crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
    });
    return matches;
}

void PasswordHasher::verifyNothing(std::string_view password) { verify(decoyHash_, password); }

std::string PasswordHasher::hashNow(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

void PasswordHasher::runOnHashingThread(const std::function<void()>& job) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= maxWaiting_) throw PasswordHasherBusy();
        jobs_.push_back([&] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard doneLock(doneMutex);
            done = true;
            doneSignal.notify_one();
        });
    }
    wake_.notify_one();
    std::unique_lock doneLock(doneMutex);
    doneSignal.wait(doneLock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

void PasswordHasher::work() {
    lowerThisThreadsPriority();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left that someone waits for
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace pool::services
