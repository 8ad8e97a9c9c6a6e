/*
 * Sends a seat's room frames and, for a seat with a token, keeps them in kept_ until acknowledged,
 * so that resumeOn() can replay them; firstKept_ and keptBytes_ move with each frame dropped.
 */
#include "Seat.h"

namespace pool::services::rooms {

Seat::Seat(std::int32_t actor, PeerPtr peer, std::string token, std::size_t maxReplayBytes)
    : actor_(actor), player_(peer->playerName()), token_(std::move(token)), maxReplayBytes_(maxReplayBytes),
      peer_(std::move(peer)) {}

void Seat::deliver(std::string_view frame) {
    if (holdsAcrossDrops()) {
        ++sent_;
        kept_.emplace_back(frame);
        keptBytes_ += frame.size();
        // Over the bound the oldest go: a resume that needs them is refused.
        while (keptBytes_ > maxReplayBytes_ && !kept_.empty()) {
            keptBytes_ -= kept_.front().size();
            kept_.pop_front();
            ++firstKept_;
        }
    }
    if (peer_) peer_->deliver(frame);
}

void Seat::hold(Clock::time_point deadline) {
    peer_.reset();
    heldUntil_ = deadline;
}

// With sent_ 10 and firstKept_ 6, received may be 5 to 10: 4 would need the dropped frame 5, and
// 11 was never sent.
bool Seat::canReplayAfter(std::uint32_t received) const { return received <= sent_ && received + 1 >= firstKept_; }

void Seat::resumeOn(PeerPtr peer, std::uint32_t received) {
    // Goes first, so that only frames after received are replayed.
    acknowledge(received);
    peer_ = std::move(peer);
    for (const auto& frame : kept_) peer_->deliver(frame);
}

void Seat::acknowledge(std::uint32_t received) {
    while (!kept_.empty() && firstKept_ <= received) {
        keptBytes_ -= kept_.front().size();
        kept_.pop_front();
        ++firstKept_;
    }
}

}  // namespace pool::services::rooms
