/*
 * Holds a sphere's radius in local units, keeps it positive and finite, and hands it unscaled to
 * the physics build, which applies the object's scale itself.
 */
#include "SphereCollider.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine {

namespace {

constexpr float kDefaultRadius = 0.5f;

// NaN fails the first comparison and infinity the second.
bool validRadius(float radius) {
    return radius > 0 && std::isfinite(radius);
}

}  // namespace

SphereCollider::SphereCollider(const SphereColliderDef& def)
    : Collider(def.isTrigger, def.center, def.material), radius_(def.radius) {
    if (!validRadius(radius_)) {
        log::error("sphere collider radius {} is not positive; using {}", radius_, kDefaultRadius);
        radius_ = kDefaultRadius;
    }
}

void SphereCollider::setRadius(float radius) {
    if (!validRadius(radius)) {
        log::error("sphere collider radius {} is not positive; kept {}", radius, radius_);
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    markChanged();
}

float SphereCollider::worldRadius() const {
    Vector3 s = transform().lossyScale();
    // A mirrored axis counts by its size: radius 0.5 under scale (1, -3, 2) gives 1.5. The Bullet
    // shape follows the same rule but never goes below a tiny minimum radius.
    return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry geometry;
    geometry.kind = ColliderGeometry::Kind::Sphere;
    geometry.radius = radius_;
    geometry.center = center();
    return geometry;
}

}  // namespace pool::engine
