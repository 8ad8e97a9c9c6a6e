/*
 * Holds a box size that is finite and above zero on each axis, and hands it out with the centre as
 * collider geometry. Bad input is logged: the constructor falls back to a unit box, the setter
 * keeps the old size.
 */
#include "BoxCollider.h"

#include "platform/engine/core/Log.h"

#include <cmath>

namespace pool::engine {

namespace {

bool validSize(Vector3 size) {
    // NaN fails the comparison, infinity the finite test.
    auto positive = [](float v) { return v > 0 && std::isfinite(v); };
    return positive(size.x) && positive(size.y) && positive(size.z);
}

}  // namespace

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(def.isTrigger, def.center, def.material), size_(def.size) {
    if (!validSize(size_)) {
        log::error("box collider size ({}, {}, {}) is not positive; using 1 x 1 x 1", size_.x, size_.y,
                   size_.z);
        // Replaces all three axes: (2, 0, 3) becomes (1, 1, 1).
        size_ = Vector3::one();
    }
}

void BoxCollider::setSize(Vector3 size) {
    if (!validSize(size)) {
        log::error("box collider size ({}, {}, {}) is not positive; kept the old size", size.x, size.y,
                   size.z);
        return;
    }
    if (size == size_) return;
    size_ = size;
    markChanged();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry geometry;
    geometry.kind = ColliderGeometry::Kind::Box;
    geometry.size = size_;
    geometry.center = center();
    return geometry;
}

}  // namespace pool::engine
