#pragma once
// What the pointer and the keyboard did this frame, as the game reads it. Mouse and touch are
// one pointer. Positions are pixels with the origin at the bottom left of the window.

#include "InputEvent.h"

#include <set>
#include <string>
#include <vector>

namespace pool::engine {

class Input {
  public:
    /// The pointer went down during this frame.
    bool pointerWentDown() const { return wentDown_; }
    /// The pointer went up during this frame.
    bool pointerWentUp() const { return wentUp_; }
    /// The pointer is down now (a press that began in an earlier frame or this one).
    bool pointerHeld() const { return held_; }
    /// Where the pointer is (or was last), in pixels.
    Vector3 pointerPosition() const { return position_; }
    /// Pixels moved during this frame (a press at a new place is a jump, not a move).
    Vector3 pointerDelta() const { return delta_; }
    /// The horizontal and vertical movement axes: the pixel movement of this frame times the
    /// axis sensitivity (0.1 by default, so ten pixels read as 1).
    float pointerAxisX() const { return delta_.x * axisSensitivity_; }
    float pointerAxisY() const { return delta_.y * axisSensitivity_; }
    void setAxisSensitivity(float perPixel) { axisSensitivity_ = perPixel; }
    /// Whether the pointer has a place at all (a mouse has one always, a finger only while down).
    bool pointerPresent() const { return present_; }

    /// The key went down during this frame (repeats of a held key do not count).
    bool keyWentDown(Key key) const { return keysDown_.count(key) != 0; }
    bool keyWentUp(Key key) const { return keysUp_.count(key) != 0; }
    bool keyHeld(Key key) const { return keysHeld_.count(key) != 0; }
    /// The back key (Escape) went down this frame.
    bool backKeyWentDown() const { return keyWentDown(Key::Escape); }
    /// Key presses of this frame including repeats, in order, for text editing.
    const std::vector<Key>& keyPresses() const { return keyPresses_; }
    /// The text typed during this frame (UTF-8).
    const std::string& typedText() const { return typed_; }
    /// Wheel notches turned during this frame.
    float wheelDelta() const { return wheel_; }
    /// Every event of this frame, in order (window and focus events included).
    const std::vector<InputEvent>& events() const { return events_; }

    // Input-system side.
    /// Forgets what happened in the previous frame; what is held stays held.
    void beginFrame();
    /// Takes one event into this frame's state.
    void apply(const InputEvent& event);

  private:
    void applyPointer(const InputEvent& event);
    void applyKey(const InputEvent& event);

    bool wentDown_ = false;
    bool wentUp_ = false;
    bool held_ = false;
    bool present_ = false;
    Vector3 position_;
    Vector3 delta_;
    float axisSensitivity_ = 0.1f;
    std::set<Key> keysDown_, keysUp_, keysHeld_;
    std::vector<Key> keyPresses_;
    std::string typed_;
    float wheel_ = 0;
    std::vector<InputEvent> events_;
};

}  // namespace pool::engine
