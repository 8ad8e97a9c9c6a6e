#pragma once
// What a match shows a watcher outside the scene (the scenario runner, the demo): the cue
// controller and the balls tell it as things happen. Every method does nothing by default.

#include "platform/engine/core/Vector3.h"

#include <string>

namespace pool::game {

class MatchObserver {
public:
    virtual ~MatchObserver() = default;
    /// The cue ball was struck with `steps` of strength along `angleDegrees` (0 along +x), with the
    /// spin marker `spin` off the centre of the spin picture.
    virtual void onStrike(int /*steps*/, float /*angleDegrees*/, engine::Vector3 /*spin*/) {}
    /// The shooter's cue ball touched object ball `ball` first.
    virtual void onFirstContact(int /*ball*/) {}
    /// Ball `ball` (0 the cue ball) dropped into pocket `pocket` (1..6).
    virtual void onPot(int /*ball*/, int /*pocket*/) {}
    /// A text went to the match screen's bubble.
    virtual void onMessage(const std::string& /*text*/) {}
    /// The referee judged the shot: cushion and pocket contacts counted, the foul text (may be empty).
    virtual void onShotJudged(int /*cushionContacts*/, const std::string& /*foul*/) {}
    /// Player 1 or 2 is on turn now.
    virtual void onTurn(int /*player*/, bool /*cueBallInHand*/) {}
    /// Player 1 or 2 took the solids (or the stripes).
    virtual void onGroups(int /*player*/, bool /*solids*/) {}
    /// Every ball rests after a shot (on the watching device: it took the shooter's last states).
    virtual void onRest() {}
    /// The watching device heard the shooter's foul message (as the shooter's referee wrote it).
    virtual void onFoulReceived(const std::string& /*foul*/) {}
    /// The opponent left the running match, which this device's player wins.
    virtual void onOpponentLeft() {}
    /// An online match began (both tables are laid); the first turn is told next.
    virtual void onMatchBegun() {}
    /// The opponent left before the match began: nobody won, nothing was staked.
    virtual void onOpponentCannotPlay() {}
    /// The result banner went up; `shooterWon` from the shooter's side.
    virtual void onBanner(bool /*shooterWon*/) {}
};

}  // namespace pool::game
