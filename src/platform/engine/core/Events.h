#pragma once
// What the engine tells components about contacts, triggers and the pointer.

#include "Vector3.h"

namespace pool::engine {

class GameObject;
class Collider;

/// A new touch between two colliders, reported once when it begins.
struct Collision {
    GameObject* other = nullptr;     // the object touched
    Collider* collider = nullptr;    // its collider
    Vector3 point;                   // world contact point
    Vector3 normal;                  // from the other body towards this one
    Vector3 relativeVelocity;        // this body's velocity minus the other's, at the moment of contact
};

enum class PointerButton { Left, Right, Middle };

/// One pointer event, for UI elements and for colliders under the pointer.
struct PointerEvent {
    Vector3 position;        // pixels, origin at the bottom left of the window
    Vector3 pressPosition;   // where the pointer went down
    Vector3 delta;           // pixels moved since the last event
    Vector3 worldPosition;   // the position through the main camera, z = 0
    PointerButton button = PointerButton::Left;
    int pointerId = 0;
};

}  // namespace pool::engine
