/*
 * Reaches the scene object through the hit collider, which must not be null.
 */
#include "RaycastHit.h"

#include "Collider.h"

namespace pool::engine {

GameObject& RaycastHit::gameObject() const {
    return collider->gameObject();
}

}  // namespace pool::engine
