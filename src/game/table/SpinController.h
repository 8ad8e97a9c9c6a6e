#pragma once
// The large spin picture ("cueSpinBallBig"): the player drags a marker on it to choose where the
// tip meets the cue ball; a small icon's marker mirrors it. Releasing closes the selector.

#include "platform/engine/core/Component.h"

namespace pool::engine {
class Animator;
class BoxCollider;
}  // namespace pool::engine

namespace pool::game {

class CueController;

class SpinController : public engine::Component {
public:
    engine::GameObject* circle1 = nullptr;  // the marker on the large picture
    engine::GameObject* circle2 = nullptr;  // the marker on the small icon
    bool mouseDown = false;
    engine::Vector3 initialPosStart;
    engine::Vector3 initialPos, initialPosCircle2;
    bool firstTouchDone = false;
    engine::Animator* anim = nullptr;
    CueController* cueControllerScript = nullptr;
    engine::GameObject* blackRect = nullptr;
    engine::Animator* anim2 = nullptr;
    engine::BoxCollider* rectCollider = nullptr;
    engine::Vector3 localPosInit;
    bool fT = false;
    engine::Vector3 centerStart;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    /// Closes the selector (only while it is open).
    void hideController();
    /// No spin: both markers back at the centre.
    void resetPositions();
    /// Mirrors the opponent's marker.
    void changePositionOpponent(engine::Vector3 pos);
    /// Moves the marker to the world point p (kept inside the spin circle) and sets the spin.
    void moveMarkerTo(engine::Vector3 p);

private:
    CueController* cueController();
};

}  // namespace pool::game
