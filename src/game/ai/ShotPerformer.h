#pragma once
// Makes a shot through the match's own input path, as a player's hand would: drags the cue ball
// when it is in hand, presses a pocket button, sets the spin on the spin selector, turns the cue
// to the aim and pulls and releases the power slider, all by pointer events, one step a frame.

#include "game/ai/PlayerShot.h"

#include <deque>
#include <functional>
#include <string>

namespace pool::engine {
class Component;
}

namespace pool::game {

class CueController;

class ShotPerformer {
public:
    /// Acts in the engine and scene of `owner` on the cue of `cue`; both outlive the performer.
    ShotPerformer(engine::Component& owner, CueController& cue) : owner_(&owner), cue_(&cue) {}

    /// Whether the player on turn may shoot now: the balls rest, the controls are up, the
    /// slider is in place and nothing of the last shot is pending.
    static bool readyToShoot(const CueController& cue);

    /// Queues the steps of `shot`.
    void perform(const PlayerShot& shot);
    /// Queues a press on pocket button `pocket` (1..6) that the turn start already shows (online).
    void pressPocketButton(int pocket);
    /// Runs the next step (call once a frame); false when none is left.
    bool step();
    bool busy() const { return !actions_.empty(); }
    /// Told when the scene lacks what a step needs.
    std::function<void(const std::string&)> onError;
    /// Frames of a cue-turning drag on the cloth before each aim, as a player looking for the shot
    /// makes (the aim that follows stays exact); 0 aims at once.
    int aimSweepFrames = 0;

private:
    void queueDrag(engine::Vector3 fromWorld, engine::Vector3 toWorld, int steps);
    void queuePress(engine::Vector3 world);
    void queueWait(int frames);
    void queueCall(std::function<void()> call);
    void queuePocketCall(int pocket);
    void queueSpin(engine::Vector3 spin);
    void queuePull(float power);
    void queueAimSweep();
    engine::Vector3 toScreen(engine::Vector3 world) const;

    engine::Component* owner_;
    CueController* cue_;
    std::deque<std::function<bool()>> actions_;  // each returns true when done
};

}  // namespace pool::game
