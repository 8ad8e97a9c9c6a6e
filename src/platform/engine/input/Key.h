#pragma once
// The keys the game and the text fields care about; every other key is Key::Other.

namespace pool::engine {

enum class Key {
    Other,
    Escape,  // the back key
    Backspace,
    Delete,
    Return,
    Tab,
    Left,
    Right,
    Home,
    End,
    F11,  // full screen on and off
};

}  // namespace pool::engine
