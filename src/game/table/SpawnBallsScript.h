#pragma once
// The rack: creates the fifteen object balls from the template when the match starts, racks them
// (or places them where the room owner racked them), and runs the end-of-shot steps every frame
// and the ball-state stream every physics step.

#include "game/table/ShotReplay.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"

#include <memory>
#include <vector>

namespace pool::engine {
class Rigidbody;
class Texture;
}  // namespace pool::engine

namespace pool::game {

class CueController;
class LockZPosition;

/// Largest angular speed of a ball, rad/s.
inline constexpr float kBallMaxAngularVelocity = 150.0f;

class SpawnBallsScript : public engine::Component {
public:
    engine::GameObject* ballTemplate = nullptr;  // its position is the rack's apex
    engine::GameObject* cueBallObject = nullptr;
    std::vector<std::shared_ptr<engine::Texture>> texturesArray;  // entry k-1 for ball k
    std::vector<engine::GameObject*> balls;                     // index 0 the cue ball
    std::vector<engine::Rigidbody*> rigidbodies;
    std::vector<LockZPosition*> enabledScripts;
    CueController* cueControllerScript = nullptr;
    int updateCount = 0;
    int updatesCount = 0;
    /// The ball-state sending phase `a` of the shooter.
    BallStateSender sender;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    /// Builds the ball-state array; online it goes out as event 5.
    void sendData();
    /// Every ball out of play or at rest.
    bool allBallsAtRest() const;
    /// Positions, velocities and angular velocities of the sixteen balls.
    BallStates ballStates() const;

private:
    void takeCueBall();
    void makeObjectBalls();
    // The joiner lays the creator's rack once it is here: on a rematch the scene loads before
    // the new rack comes, and the last match's positions must not be played.
    engine::Routine placeRackWhenItArrives();
    void placeReceivedRack();
    void endOfShotOnShooter();
    void endOfReplayOnWatcher();
};

}  // namespace pool::game
