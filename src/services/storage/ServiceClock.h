#pragma once
// The time source of the services (session expiries, throttling windows, token lifetimes), so
// that tests move time forward instead of sleeping.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace pool::services {

class ServiceClock {
public:
    virtual ~ServiceClock() = default;
    /// Unix time in seconds.
    virtual std::int64_t nowSeconds() const = 0;
};

/// The wall clock.
class SystemServiceClock final : public ServiceClock {
public:
    std::int64_t nowSeconds() const override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

/// A clock that only moves when told to; safe to read from any thread.
class ManualServiceClock final : public ServiceClock {
public:
    explicit ManualServiceClock(std::int64_t start = 1'700'000'000) : now_(start) {}
    std::int64_t nowSeconds() const override { return now_.load(); }
    void advance(std::int64_t seconds) { now_ += seconds; }
    void set(std::int64_t seconds) { now_ = seconds; }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace pool::services
