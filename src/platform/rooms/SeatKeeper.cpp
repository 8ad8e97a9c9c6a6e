/*
 * Numbers the client's room frames from 1 as they are sent, drops the oldest once acknowledged or
 * over the byte bound, and hands back the rest for re-sending.
 */
#include "SeatKeeper.h"

namespace pool::rooms {

void SeatKeeper::joined() {
    forget();
}

void SeatKeeper::forget() { *this = SeatKeeper{}; }

void SeatKeeper::sent(const std::string& frame) {
    // Frames sent before the token arrives are neither counted nor kept, so number 1 is the first
    // one after granted().
    if (!holdsSeat()) return;
    ++sent_;
    kept_.push_back(frame);
    keptBytes_ += frame.size();
    while (keptBytes_ > kMaxKeptBytes && !kept_.empty()) {
        keptBytes_ -= kept_.front().size();
        kept_.pop_front();
        ++firstKept_;
    }
}

void SeatKeeper::acknowledged(std::uint32_t handled) {
    while (!kept_.empty() && firstKept_ <= handled) {
        keptBytes_ -= kept_.front().size();
        kept_.pop_front();
        ++firstKept_;
    }
}

bool SeatKeeper::takeAckDue() {
    if (!holdsSeat()) return false;
    if (received_ - receivedAtAck_ < kAckEvery && sent_ - sentAtAck_ < kAckEvery) return false;
    receivedAtAck_ = received_;
    sentAtAck_ = sent_;
    return true;
}

std::optional<std::vector<std::string>> SeatKeeper::unhandledAfter(std::uint32_t handled) const {
    // With firstKept_ 6, `handled` 4 fails because frame 5 is gone, while 5 passes and yields
    // frames from 6 on.
    if (handled > sent_ || handled + 1 < firstKept_) return std::nullopt;
    std::vector<std::string> frames;
    std::uint32_t number = firstKept_;
    for (const auto& frame : kept_) {
        if (number++ > handled) frames.push_back(frame);
    }
    return frames;
}

}  // namespace pool::rooms
