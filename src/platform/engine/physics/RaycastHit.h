#pragma once
// What a ray or a sphere cast found.

#include "platform/engine/core/Vector3.h"

namespace pool::engine {

class Collider;
class GameObject;

/// Whether a query reports trigger volumes.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;  // the collider hit
    Vector3 point;                 // world point on the collider's surface
    Vector3 normal;                // surface normal there, towards the caster
    float distance = 0;            // how far the ray (or the sphere's centre) travelled

    /// The object of the collider hit.
    GameObject& gameObject() const;
};

}  // namespace pool::engine
