#pragma once
// The ball-state stream of an online shot. The shooter sends the state of the sixteen balls every
// 16 physics steps; the other device buffers them and, once 20 have arrived, replays one every
// 16 steps, that far behind the shooter.

#include "platform/engine/core/Vector3.h"

#include <deque>
#include <optional>
#include <vector>

namespace pool::game {

/// Positions, velocities and angular velocities of the sixteen balls, three vectors per ball.
using BallStates = std::vector<engine::Vector3>;

/// The sender's phase: one array leaves when the counter is 1, then it wraps after 15.
struct BallStateSender {
    int a = 1;
    /// One physics step while the balls move; true when an array should be sent now.
    bool step(bool canRun, bool isServer);
    /// After a shot's hand-off the next array leaves when the counter comes round to 1 again.
    void afterHandOff() { a = 2; }
};

/// The receiver's buffer and replay step.
class ShotReplay {
public:
    static constexpr int kArraysBeforeReplay = 20;

    /// Event 0: a new strike empties the buffer.
    void onStrike(engine::Vector3 impulse, engine::Vector3 point);
    /// Event 5: true when this array starts the replay.
    bool onBallStates(BallStates states);
    /// Event 6: the final states; the replay ends on them.
    void onFinalStates(BallStates states);

    /// What one replay step does.
    struct Step {
        bool playStrikeSound = false;
        std::optional<BallStates> apply;  // states to give the balls now
    };
    /// One physics step of the replay.
    Step step(bool isServer);

    bool running() const { return startMovement_; }
    engine::Vector3 strikeImpulse() const { return impulse_; }
    std::size_t buffered() const { return buffer_.size(); }
    /// The other player's turn starts: forget the replay.
    void clear();
    /// Ends the replay now: the newest array not yet applied (the shooter's last states), if any.
    std::optional<BallStates> finish();
    /// A strike arrived since the last finish(): there is a shot to end.
    bool shotPending() const { return shotPending_; }

private:
    std::deque<BallStates> buffer_;
    engine::Vector3 impulse_, point_;
    int counterFixPositionMulti_ = 0;
    int fixedCounter_ = 0;
    bool startMovement_ = false;
    bool firstShotDone_ = false;
    bool canCount_ = false;
    bool shotPending_ = false;
};

}  // namespace pool::game
