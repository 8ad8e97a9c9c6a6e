#pragma once
// What a room client puts on and takes off the wire, frame by frame, with the moments the game
// raised each event and had it handled: for the online benchmarks (bytes of a shot per direction,
// the time from one device's aim to the other device's cue). Costs nothing when no tap is set.

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string_view>
#include <vector>

namespace pool::rooms {

/// One thing the tap saw. `nanos` is the steady clock, which every process of the machine shares.
struct WireRecord {
    enum class Kind : std::uint8_t {
        Sent,       ///< a whole frame queued for the socket (I/O thread)
        Received,   ///< a whole frame read from the socket (I/O thread)
        Raised,     ///< the game raised an event (main thread)
        Delivered,  ///< an event went through every event handler of the game (main thread)
    };
    Kind kind = Kind::Sent;
    std::int64_t nanos = 0;
    std::uint32_t bytes = 0;  ///< the frame with its length prefix; 0 for Raised and Delivered
    int type = -1;            ///< the frame's message type, -1 when unreadable or not a frame
    int code = -1;            ///< the event code of a RaiseEvent or EventReceived, else -1
    int handlers = -1;        ///< Delivered: how many event handlers the game had registered
};

/// Thread-safe: the client's I/O thread and the main thread record into one tap.
class WireTap {
public:
    /// A frame (length prefix and body) queued for writing.
    void sent(std::string_view frame);
    /// A frame body that arrived (without its prefix).
    void received(std::string_view body);
    void raised(int code);
    void delivered(int code, int handlers);

    std::vector<WireRecord> records() const;
    /// One JSON object a line: {"t":nanos,"wire":"sent","bytes":n,"type":t,"code":c}, and
    /// "handlers":h on a delivered event.
    void writeJsonLines(std::ostream& out) const;

private:
    void add(WireRecord record);
    mutable std::mutex mutex_;
    std::vector<WireRecord> records_;
};

/// The message type and event code of a frame body, read from its first bytes.
struct FrameKind {
    int type = -1;
    int code = -1;
};
FrameKind frameKindOf(std::string_view body);

/// The name of a record kind in the JSON lines ("sent", "received", "raised", "delivered").
std::string_view wireKindName(WireRecord::Kind kind);

}  // namespace pool::rooms
