/*
 * Folds one frame's events into state the game can poll. beginFrame has to run before the frame's
 * first apply: it clears the per-frame record, while held keys, the held pointer and its last
 * position carry over. apply logs the event, then routes it by kind, so several moves add up to
 * one delta and several wheel turns to one sum.
 */
#include "Input.h"

namespace pool::engine {

void Input::beginFrame() {
    wentDown_ = wentUp_ = false;
    delta_ = Vector3::zero();
    keysDown_.clear();
    keysUp_.clear();
    keyPresses_.clear();
    typed_.clear();
    wheel_ = 0;
    events_.clear();
}

void Input::apply(const InputEvent& event) {
    events_.push_back(event);
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
            applyPointer(event);
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            applyKey(event);
            break;
        case InputEvent::Kind::Text:
            typed_ += event.text;
            break;
        case InputEvent::Kind::Wheel:
            wheel_ += event.wheel;
            break;
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::WindowHidden:
            // Keys and buttons released while the window was away never report their up.
            keysHeld_.clear();
            held_ = false;
            break;
        default:
            break;
    }
}

void Input::applyPointer(const InputEvent& event) {
    Vector3 p{event.position.x, event.position.y, 0};
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            wentDown_ = held_ = present_ = true;
            break;
        case InputEvent::Kind::PointerMove:
            // Without an earlier position there is nothing to measure from, so a first move adds
            // nothing. From (100, 200), moves to (140, 200) and (150, 200) in one frame give a
            // delta of 50 in x.
            if (present_) delta_ += p - position_;
            present_ = true;
            break;
        default:
            if (present_) delta_ += p - position_;
            wentUp_ = true;
            held_ = false;
            break;
    }
    // Set last, because the cases above subtract the old position.
    position_ = p;
}

void Input::applyKey(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::KeyUp) {
        keysUp_.insert(event.key);
        keysHeld_.erase(event.key);
        return;
    }
    keyPresses_.push_back(event.key);
    if (event.repeat) return;
    keysDown_.insert(event.key);
    keysHeld_.insert(event.key);
}

}  // namespace pool::engine
