#pragma once
// One thing the player or the desktop did. SDL's events and the scripted input of tests and of
// the headless mode both become these, so both go down the same path.

#include "Key.h"
#include "platform/engine/core/Vector3.h"

#include <string>

namespace pool::engine {

struct InputEvent {
    enum class Kind {
        PointerDown,  // mouse button or first finger pressed at `position`
        PointerMove,  // pointer moved to `position`
        PointerUp,    // released at `position`
        Wheel,        // vertical wheel turned by `wheel` notches (positive: away from the player)
        KeyDown,      // `key` pressed (`repeat` when held down long enough to repeat)
        KeyUp,        // `key` released
        Text,         // `text` typed (UTF-8), for the focused text field
        WindowClose,  // the window's close button or the desktop asked the game to quit
        FocusLost,    // the window lost the keyboard focus (or was minimised)
        FocusGained,  // the window got the keyboard focus back
        WindowHidden, // the window was minimised or hidden: the game is in the background
        WindowShown,  // the window was restored or shown again
    };

    Kind kind = Kind::PointerMove;
    Vector3 position;  // pixels, origin at the bottom left of the window
    float wheel = 0;
    Key key = Key::Other;
    bool repeat = false;
    std::string text;

    static InputEvent pointerDown(Vector3 p) { return {Kind::PointerDown, p}; }
    static InputEvent pointerMove(Vector3 p) { return {Kind::PointerMove, p}; }
    static InputEvent pointerUp(Vector3 p) { return {Kind::PointerUp, p}; }
    static InputEvent wheelTurned(float notches) { return {Kind::Wheel, {}, notches}; }
    static InputEvent keyDown(Key k, bool repeat = false) { return {Kind::KeyDown, {}, 0, k, repeat}; }
    static InputEvent keyUp(Key k) { return {Kind::KeyUp, {}, 0, k}; }
    static InputEvent typed(std::string utf8) {
        return {Kind::Text, {}, 0, Key::Other, false, std::move(utf8)};
    }
    static InputEvent windowClose() { return {Kind::WindowClose}; }
    static InputEvent focusLost() { return {Kind::FocusLost}; }
    static InputEvent focusGained() { return {Kind::FocusGained}; }
    static InputEvent windowHidden() { return {Kind::WindowHidden}; }
    static InputEvent windowShown() { return {Kind::WindowShown}; }
};

}  // namespace pool::engine
