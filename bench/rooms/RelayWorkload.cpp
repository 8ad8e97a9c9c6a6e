/*
 * Holds the arithmetic the load drivers share: when each event of a room falls due, the bytes of
 * its event frames, a quick test for relayed frames, and a latency histogram. Each driver thread
 * fills its own tally, and the tallies are then merged and written as text. parse turns that text
 * back into counts, so both sides must agree on the buckets.
 */
#include "RelayWorkload.h"

#include "protocol/rooms/RoomCodec.h"

#include <algorithm>
#include <sstream>

namespace pool::bench {

double eventDue(int room, std::int64_t n, double pace) {
    // Spreads the rooms over two turns so they do not fire together: room 1 starts at 0.919 of
    // that span, room 2 at 0.838.
    double offset = static_cast<double>((room * 7919) % 1000) / 1000.0 * 2 * kTurnSeconds;
    std::int64_t turn = n / kEventsPerTurn;
    int k = static_cast<int>(n % kEventsPerTurn);
    // Aim events come 60 a second from the turn's start; the first ball state follows at 2.133 s.
    double within = k < kAimEvents ? k / 60.0 : 2.0 + (k - kAimEvents + 1) / 7.5;
    return (offset + static_cast<double>(turn) * kTurnSeconds + within) / pace;
}

std::string aimEventFrame() {
    namespace proto = protocol::rooms;
    return proto::encodeFrame(proto::RaiseEvent{kAimCode, proto::Quat{0, 0, 0.3826834f, 0.9238795f}});
}

std::string ballStateEventFrame() {
    namespace proto = protocol::rooms;
    return proto::encodeFrame(proto::RaiseEvent{kBallStateCode, std::vector<proto::Vec3>(48, proto::Vec3{0.5f, -0.25f, -0.24f})});
}

bool isRelayedEvent(std::string_view body) {
    return body.size() > 2 && static_cast<unsigned char>(body[0]) == 0x94 && static_cast<unsigned char>(body[1]) == 73;
}

std::size_t LatencyHistogram::bucketOf(double micros) {
    micros = std::max(0.0, micros);
    if (micros < 100000) return static_cast<std::size_t>(micros / 10);
    // Everything past the range shares the bucket kBuckets.
    return std::min(kBuckets, kFineBuckets + static_cast<std::size_t>((micros - 100000) / 1000));
}

double LatencyHistogram::microsOf(std::size_t bucket) {
    // The middle of the bucket: 34 microseconds falls in bucket 3 and reads back as 35.
    if (bucket < kFineBuckets) return (static_cast<double>(bucket) + 0.5) * 10;
    return 100000 + (static_cast<double>(bucket - kFineBuckets) + 0.5) * 1000;
}

void LatencyHistogram::add(double micros) {
    ++counts_[bucketOf(micros)];
    ++total_;
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
    total_ += other.total_;
}

double LatencyHistogram::quantile(double q) const {
    if (total_ == 0) return 0;
    auto target = static_cast<std::uint64_t>(q * static_cast<double>(total_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        seen += counts_[i];
        // For q 0.5 of four samples the target is 2, so the third smallest decides.
        if (seen > target) return microsOf(i);
    }
    return microsOf(kBuckets);
}

std::string LatencyHistogram::serialize() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < counts_.size(); ++i)
        if (counts_[i]) out << i << ':' << counts_[i] << ' ';
    return out.str();
}

LatencyHistogram LatencyHistogram::parse(const std::string& text) {
    LatencyHistogram h;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        auto colon = pair.find(':');
        if (colon == std::string::npos) continue;
        std::size_t bucket = std::min<std::size_t>(std::stoull(pair.substr(0, colon)), kBuckets);
        std::uint64_t count = std::stoull(pair.substr(colon + 1));
        h.counts_[bucket] += count;
        h.total_ += count;
    }
    return h;
}

void DriverTally::merge(const DriverTally& other) {
    histogram.merge(other.histogram);
    lateness.merge(other.lateness);
    received += other.received;
    sent += other.sent;
}

}  // namespace pool::bench
