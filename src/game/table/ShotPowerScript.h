#pragma once
// The power slider: the player pulls its handle down and releases it to strike. The pull sets the
// strength (0..50 steps), draws the table cue back and greys the indicator.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Component.h"

namespace pool::engine {
class Animator;
class SpriteRenderer;
}  // namespace pool::engine

namespace pool::game {

class CueController;

class ShotPowerScript : public engine::Component {
public:
    CueController* cueScript = nullptr;                     // found on "WhiteBall" at start
    engine::SpriteRenderer* shotColorIndicator = nullptr;  // grey level shows the pull
    engine::Color initColor;
    engine::GameObject* posEnd = nullptr;  // the far end, full power
    bool mouseDown = false;
    engine::GameObject* cue = nullptr;            // the handle
    engine::GameObject* cueMain = nullptr;        // the table cue
    engine::GameObject* cueMainMoveTo = nullptr;  // the draw-back point behind the table cue
    engine::Vector3 initialPos;
    float initYPos = 0;
    engine::GameObject* mainObject = nullptr;  // the slider; `anim` is its animator
    engine::Animator* anim = nullptr;
    bool deactivateDone = false;
    engine::Vector3 initMainCuePos, initMainCouPositionDetector;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    /// Puts the handle, the table cue and the indicator back.
    void resetCue();
    /// The slider is no longer held.
    void deactivate() { mouseDown = false; }
    /// Grey level from the pull.
    void setIndicatorColor();

private:
    float fingerWorldY() const;
    float handleY() const;
    void putEverythingBack();
};

}  // namespace pool::game
