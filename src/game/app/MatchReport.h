#pragma once
// The lines the scenario runner and the demo print: one JSON object per line for each thing
// that happens in the match.

#include "platform/engine/core/Vector3.h"

#include <ostream>
#include <string>
#include <vector>

namespace pool::game {

/// A ball's state for the closing line.
struct ReportedBall {
    int number = 0;
    bool potted = false;
    engine::Vector3 position;
};

/// Writes report lines to a stream (standard output in the runner).
class MatchReport {
public:
    explicit MatchReport(std::ostream& out) : out_(&out) {}

    void strike(int player, int steps, float angleDegrees, engine::Vector3 spin);
    void firstContact(int ball);
    void cushions(int count);
    void pot(int ball, int pocket);
    void message(const std::string& text);
    void foul(const std::string& text);
    void turn(int player, bool cueBallInHand);
    void groups(int player, bool solids);
    void banner(int winner);
    void balls(const std::vector<ReportedBall>& balls);
    /// Every ball at rest after a shot, finer than `balls` so that two devices compare closely.
    void rest(const std::vector<ReportedBall>& balls);
    /// Every ball as an online match begins, as finely as `rest`.
    void rack(const std::vector<ReportedBall>& balls);
    /// An online match starts: the table, this device's player number and its coins after the stake.
    void match(int table, int player, int coins);
    /// The winner screen: whether this device's player won and the coins after the payout.
    void result(bool won, int coins);
    /// The room link of an online match: "lost", "resumed" (the seat is back) or "seatLost"; and
    /// the opponent's: "opponentHeld", "opponentBack".
    void link(const std::string& state);
    void error(const std::string& text);
    /// The process stops itself now (a fault test's frozen device).
    void frozen();
    /// How many error lines were written: a run with any fails.
    int errors() const { return errors_; }

private:
    void line(const std::string& json);
    void finePositions(const char* event, const std::vector<ReportedBall>& balls);
    std::ostream* out_;
    int errors_ = 0;
};

}  // namespace pool::game
