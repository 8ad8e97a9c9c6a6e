#pragma once
// The pace of one match, the same for every system measured: the shooter turns the cue at 60 Hz for
// two seconds (quaternion events), then streams twenty ball-state arrays of 48 vectors at 7.5 per
// second (every 16 physics steps at 120 Hz); then the other player shoots. Rooms start spread over
// two turns so that they do not beat in step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool::bench {

inline constexpr int kAimEvents = 120;
inline constexpr int kShotEvents = 20;
inline constexpr int kEventsPerTurn = kAimEvents + kShotEvents;
inline constexpr double kTurnSeconds = 2.0 + kShotEvents / 7.5;
inline constexpr std::uint8_t kAimCode = 7;
inline constexpr std::uint8_t kBallStateCode = 5;

/// When event n of room r is due, in seconds after the start, at `pace` times a match's rate.
double eventDue(int room, std::int64_t n, double pace = 1.0);
/// The frames of the two events a shooter raises, as the game's client encodes them.
std::string aimEventFrame();
std::string ballStateEventFrame();
/// Whether a frame body is an EventReceived, told by its first two bytes: a driver times relays,
/// it does not read them.
bool isRelayedEvent(std::string_view body);
/// Who sends event n: 0 the room's creator, 1 the joiner.
inline int eventSender(std::int64_t n) { return static_cast<int>((n / kEventsPerTurn) % 2); }
/// Whether event n is a ball-state array (else an aim rotation).
inline bool isBallState(std::int64_t n) { return n % kEventsPerTurn >= kAimEvents; }

/// Relay latencies: 10-microsecond buckets up to 100 ms, then 1-millisecond buckets up to 20 s, the last
/// one open-ended (a saturated relay queues for seconds).
class LatencyHistogram {
public:
    static constexpr std::size_t kFineBuckets = 10000;
    static constexpr std::size_t kBuckets = kFineBuckets + 19900;
    static std::size_t bucketOf(double micros);
    static double microsOf(std::size_t bucket);

    LatencyHistogram() : counts_(kBuckets + 1, 0) {}
    void add(double micros);
    void merge(const LatencyHistogram& other);
    std::uint64_t count() const { return total_; }
    /// The latency below which the fraction q of samples lie, in microseconds.
    double quantile(double q) const;
    /// "bucket:count" pairs, for passing between processes.
    std::string serialize() const;
    static LatencyHistogram parse(const std::string& text);

private:
    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
};

/// What one driver thread measured over the window.
struct DriverTally {
    LatencyHistogram histogram;  ///< relay latency of the events received
    LatencyHistogram lateness;   ///< how late the events were written after their due time
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    void merge(const DriverTally& other);
};

}  // namespace pool::bench
