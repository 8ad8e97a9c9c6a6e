#pragma once
// Plays a match in the scene as a player would, through the shot performer's pointer events:
// it waits until the player on turn may shoot, takes the next shot from its source and makes it.
// It also watches the match and writes the report lines, whoever shoots.

#include "game/ai/ShotPerformer.h"
#include "game/app/MatchReport.h"
#include "game/app/Scenario.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/core/Component.h"

#include <functional>
#include <optional>

namespace pool::game {

class CueController;

/// Where the next shot comes from: the scenario's list, or the demo's planner.
using ShotSource = std::function<std::optional<ScenarioShot>()>;

class MatchDriver : public engine::Component, public MatchObserver {
public:
    MatchDriver(MatchReport& report, ShotSource shots) : report_(&report), shots_(std::move(shots)) {}

    /// The banner went up, the shots ran out, or a shot did not come to rest in time.
    bool finished() const { return finished_; }
    /// Winner 1 or 2 once the banner is up, else 0.
    int winner() const { return winner_; }
    int shotsPlayed() const { return shotsPlayed_; }
    /// A shot that has not come to rest after this many seconds ends the run.
    float secondsPerShot = 60;
    /// The offline player it plays, or 0 for both (the other is the computer).
    int onlyPlayer = 0;
    /// Frames of cue-turning drag before each aim (ShotPerformer::aimSweepFrames).
    int aimSweepFrames = 0;

    void start() override;
    void update() override;

    void onStrike(int steps, float angleDegrees, engine::Vector3 spin) override;
    void onFirstContact(int ball) override { report_->firstContact(ball); }
    void onPot(int ball, int pocket) override { report_->pot(ball, pocket); }
    void onMessage(const std::string& text) override { report_->message(text); }
    void onShotJudged(int cushionContacts, const std::string& foul) override;
    void onTurn(int player, bool cueBallInHand) override { report_->turn(player, cueBallInHand); }
    void onGroups(int player, bool solids) override { report_->groups(player, solids); }
    void onBanner(bool shooterWon) override;
    void onRest() override;
    void onFoulReceived(const std::string& foul) override { report_->foul(foul); }
    void onOpponentLeft() override;
    void onOpponentCannotPlay() override { finish(); }
    void onMatchBegun() override { report_->rack(ballsNow()); }

    /// The closing line: every ball's state.
    void reportBalls();
    /// Every ball as the report shows it.
    std::vector<ReportedBall> ballsNow() const;

private:
    enum class Phase { WaitTurn, Acting, InMotion, Done };
    bool myTurn() const;
    bool pocketCallAsked() const;
    void answerPocketCall();
    void finish();

    MatchReport* report_;
    ShotSource shots_;
    CueController* cue_ = nullptr;
    std::optional<ShotPerformer> performer_;
    Phase phase_ = Phase::WaitTurn;
    float shotStartedAt_ = 0;
    int shotsPlayed_ = 0;
    std::optional<ScenarioShot> pendingShot_;  // planned while its pocket was called (online)
    float callAnsweredAt_ = -1000;
    int winner_ = 0;
    bool finished_ = false;
};

}  // namespace pool::game
