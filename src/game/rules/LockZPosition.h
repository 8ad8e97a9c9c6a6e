#pragma once
// Every ball's sensor for the referee: contacts with balls and cushions, pockets, sounds, and the
// potted ball's way out of play to the rail. It also forces a slow ball to rest, so that the end
// of a shot (every ball at rest) comes promptly.

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/PhysicsMaterial.h"

#include <string>
#include <vector>

namespace pool::engine {
class AudioSource;
class Rigidbody;
}  // namespace pool::engine

namespace pool::game {

class PotedBallsGUIController;

/// Where potted balls enter the rail beside the table.
inline constexpr engine::Vector3 kRailEntryPoint{5.61f, 1.317f, 5.45f};
/// Potted balls arrive in the rail at least this far apart, in seconds.
inline constexpr float kRailDeliverySpacing = 2.0f;
/// A ball whose velocities both have a squared length below this is at rest (end of a shot).
inline constexpr float kRestSquaredSpeed = 9.99999944E-11f;

class LockZPosition : public engine::Component {
public:
    engine::Rigidbody* rigid = nullptr;
    bool poted = false;
    float minVelocity = 0.005f;        // rest threshold of the squared speed
    float minAngularVelocity = 0.25f;  // rest threshold of the angular speed, rad/s
    bool ballActive = true;
    engine::PhysicsMaterial material;  // set on the collider when the ball is potted
    PotedBallsGUIController* potedBallsGUI = nullptr;
    bool ballMoved = false;
    bool audioDisabled = false;
    std::vector<engine::AudioSource*> audioSources;  // 0 click, 1 pocket, 2 cushion, 3 rail
    bool ballInactivePlayedAudio = false;
    bool firstBallPot = false;
    int ballNumber = 0;  // on the cue ball: the first object ball it touched

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    /// Takes the cue ball out of play.
    void DisableWhiteBall();
    /// Takes object ball `ii` (its tag) out of play.
    void DisableBall(const std::string& ii);
    /// Delivers the potted ball to the rail now or after the spacing delay.
    void showMessage();
    engine::Routine showMessageWithDelay(float delayTime);
    /// The delivery itself.
    void movePosition();
    void deactiveWhite();
    void disableMeshRenderer();
    void setBallMoved() { ballMoved = true; }

    /// True when the ball is out of play or both its speeds are below 1e-10 squared.
    bool atRest() const;

private:
    bool isCueBall() const;
    bool restBelowThresholds() const;
    void dropIfInPocketMouth();
    void play(std::size_t source, float volume);
    void handleCueBallContact(const std::string& otherTag);
    void potObjectBall(const std::string& pocketTag);
    void dropOutOfPlay();
};

}  // namespace pool::game
