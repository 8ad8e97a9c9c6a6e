#pragma once
// What the client keeps of its seat to take it back after its link dropped: the resume token, how
// many of the seat's room frames it received, and its own room frames the service has not yet
// acknowledged (to re-send those it did not handle). Main thread only.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pool::rooms {

class SeatKeeper {
public:
    /// Room frames kept for re-sending at most (bytes); past it the seat cannot be resumed faithfully.
    static constexpr std::size_t kMaxKeptBytes = 1 << 20;
    /// An Ack goes out once this many frames came, or were sent, since the last one.
    static constexpr std::uint32_t kAckEvery = 32;

    /// A new room: the counts start again, and the seat holds only once its token comes.
    void joined();
    void granted(std::string token) { token_ = std::move(token); }
    /// Out of the room: nothing is kept.
    void forget();
    bool holdsSeat() const { return !token_.empty(); }
    const std::string& token() const { return token_; }

    void countReceived() { ++received_; }
    std::uint32_t received() const { return received_; }
    /// A room frame of ours (kept until the service acknowledges it).
    void sent(const std::string& frame);
    /// The service handled our frames up to `handled`.
    void acknowledged(std::uint32_t handled);
    /// Whether an Ack is due (and, if so, takes it as sent).
    bool takeAckDue();
    /// Our frames after `handled`, in order; none when some of them were dropped over the bound.
    std::optional<std::vector<std::string>> unhandledAfter(std::uint32_t handled) const;

private:
    std::string token_;
    std::uint32_t received_ = 0;
    std::uint32_t receivedAtAck_ = 0;
    std::uint32_t sent_ = 0;
    std::uint32_t sentAtAck_ = 0;
    std::deque<std::string> kept_;  // our frames numbered firstKept_ .. sent_
    std::uint32_t firstKept_ = 1;
    std::size_t keptBytes_ = 0;
};

}  // namespace pool::rooms
