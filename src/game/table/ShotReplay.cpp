/*
 * Paces the stream by counting physics steps on both sides. Arrays enter the buffer at the back,
 * step takes them from the front, and finish keeps just the newest.
 */
#include "game/table/ShotReplay.h"

namespace pool::game {

bool BallStateSender::step(bool canRun, bool isServer) {
    // The counter is tested before it advances, and it advances even when nothing is sent. From 2,
    // after a hand-off, the sixteenth call is the next that can send.
    const bool send = a == 1 && canRun && isServer;
    a = a + 1 > 15 ? 0 : a + 1;
    return send;
}

void ShotReplay::onStrike(engine::Vector3 impulse, engine::Vector3 point) {
    impulse_ = impulse;
    point_ = point;
    firstShotDone_ = false;
    buffer_.clear();
    shotPending_ = true;
}

bool ShotReplay::onBallStates(BallStates states) {
    buffer_.push_back(std::move(states));
    // Equality makes only the twentieth array start the replay. A shorter shot never starts it,
    // and its last states come out through finish.
    if (++counterFixPositionMulti_ != kArraysBeforeReplay) return false;
    startMovement_ = true;
    canCount_ = true;
    return true;
}

void ShotReplay::onFinalStates(BallStates states) {
    counterFixPositionMulti_ = 0;
    buffer_.push_back(std::move(states));
}

ShotReplay::Step ShotReplay::step(bool isServer) {
    Step out;
    if (!startMovement_) return out;
    if (!firstShotDone_) {
        firstShotDone_ = true;
        out.playStrikeSound = true;
        return out;
    }
    if (fixedCounter_ == 1) {
        if (buffer_.empty()) {
            startMovement_ = false;
        } else {
            // A device that is the server drops the array unapplied, so the buffer still drains.
            if (!isServer) out.apply = std::move(buffer_.front());
            buffer_.pop_front();
        }
    }
    if (canCount_) fixedCounter_ = fixedCounter_ + 1 > 15 ? 0 : fixedCounter_ + 1;
    return out;
}

std::optional<BallStates> ShotReplay::finish() {
    std::optional<BallStates> last;
    if (!buffer_.empty()) last = std::move(buffer_.back());
    clear();
    shotPending_ = false;
    return last;
}

void ShotReplay::clear() {
    buffer_.clear();
    startMovement_ = false;
}

}  // namespace pool::game
