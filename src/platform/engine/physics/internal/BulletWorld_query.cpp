// Ray and sphere casts. Both first bring Bullet in line with the transforms, so that a cast from a
// ball that game code has just moved starts where the ball now is.

#include "BulletWorld.h"

#include "platform/engine/core/Log.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace pool::engine::detail {

namespace {

// Casts longer than this are cut: float fractions lose precision over longer ones.
constexpr float kLongestCast = 1000.0f;
// A sphere that already overlaps a collider deeper than this at its start skips that collider.
constexpr float kStartOverlap = 1e-4f;

bool accepted(const btBroadphaseProxy* proxy, LayerMask mask, QueryTriggers triggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderPart* part = partOf(object);
    if (!part) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.bits) == 0) return false;
    return triggers == QueryTriggers::Collide || !part->trigger;
}

// Where the part's shape stands in the world.
btTransform shapeTransform(const btCollisionObject& object, const ColliderPart& part) {
    return part.object ? object.getWorldTransform() : object.getWorldTransform() * part.offset;
}

// How deep a sphere at `centre` reaches into the part's shape (negative: apart).
btScalar depthInto(const btCollisionObject& object, const ColliderPart& part, const btVector3& centre,
                   btScalar radius) {
    btVector3 local = shapeTransform(object, part).invXform(centre);
    const btCollisionShape* shape = part.shape.get();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return radius + static_cast<const btSphereShape*>(shape)->getRadius() - local.length();
    btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                      btClamped(local.z(), -half.z(), half.z()));
    btScalar outside = (local - nearest).length();
    if (outside > 0) return radius - outside;
    btVector3 room = half - local.absolute();
    return radius + room[room.minAxis()];
}

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
  public:
    RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, QueryTriggers triggers)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {
        // Bullet's default ray against convex shapes drifts by about 0.01 over a few units.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return accepted(proxy, mask_, triggers_); }

  private:
    LayerMask mask_;
    QueryTriggers triggers_;
};

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SweepCallback(const btVector3& from, const btVector3& to, btScalar radius, LayerMask mask,
                  QueryTriggers triggers)
        : ClosestConvexResultCallback(from, to), radius_(radius), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return accepted(proxy, mask_, triggers_); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Bullet reports a collider the sphere starts inside as a hit at distance 0; a cast from a
        // ball's centre with its radius would always find the ball itself.
        if (result.m_hitFraction <= 0) {
            const ColliderPart* part = partOf(result.m_hitCollisionObject);
            if (part &&
                depthInto(*result.m_hitCollisionObject, *part, m_convexFromWorld, radius_) > kStartOverlap)
                return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

  private:
    btScalar radius_;
    LayerMask mask_;
    QueryTriggers triggers_;
};

bool usable(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The cast's unit direction and length, or nothing for a cast that cannot go anywhere.
std::optional<std::pair<Vector3, float>> castPath(Vector3 origin, Vector3 direction, float maxDistance) {
    if (!usable(origin) || !usable(direction) || std::isnan(maxDistance)) {
        log::error("physics cast with a non-finite origin, direction or distance; nothing hit");
        return std::nullopt;
    }
    Vector3 unit = direction.normalized();
    float length = std::min(maxDistance, kLongestCast);
    if (unit == Vector3::zero() || length <= 0) return std::nullopt;
    return std::pair{unit, length};
}

}  // namespace

std::optional<RaycastHit> BulletWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) {
    auto path = castPath(origin, direction, maxDistance);
    if (!path) return std::nullopt;
    reconcile();
    pushTransforms(SyncFor::Query);
    btVector3 from = toBt(origin), to = toBt(origin + path->first * path->second);
    RayCallback callback(from, to, mask, triggers);
    world_->rayTest(from, to, callback);
    const ColliderPart* part = partOf(callback.m_collisionObject);
    if (!callback.hasHit() || !part) return std::nullopt;
    return RaycastHit{part->collider, toVector3(callback.m_hitPointWorld),
                      toVector3(callback.m_hitNormalWorld.normalized()),
                      callback.m_closestHitFraction * path->second};
}

std::optional<RaycastHit> BulletWorld::sphereCast(Vector3 origin, float radius, Vector3 direction,
                                                  float maxDistance, LayerMask mask, QueryTriggers triggers) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        log::error("sphereCast with radius {}; the radius must be positive", radius);
        return std::nullopt;
    }
    auto path = castPath(origin, direction, maxDistance);
    if (!path) return std::nullopt;
    reconcile();
    pushTransforms(SyncFor::Query);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + path->first * path->second));
    SweepCallback callback(from.getOrigin(), to.getOrigin(), radius, mask, triggers);
    world_->convexSweepTest(&sphere, from, to, callback);
    const ColliderPart* part = partOf(callback.m_hitCollisionObject);
    if (!callback.hasHit() || !part) return std::nullopt;
    return RaycastHit{part->collider, toVector3(callback.m_hitPointWorld),
                      toVector3(callback.m_hitNormalWorld.normalized()),
                      callback.m_closestHitFraction * path->second};
}

}  // namespace pool::engine::detail
