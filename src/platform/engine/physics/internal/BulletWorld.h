#pragma once
// Inside the physics world: the Bullet objects of each scene object, the step that drives them, and
// the contact and trigger bookkeeping. Only the physics .cpp files include this header.
//
// Sections: conversions; ColliderPart and ObjectEntry (what one scene object is made of in Bullet);
// PendingEvent; DynamicsWorld;
// BulletWorld (registration, rebuilding, the step, notifications, queries).

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Quaternion.h"
#include "platform/engine/core/Vector3.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RaycastHit.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pool::engine {
class Collider;
class Rigidbody;
}  // namespace pool::engine

namespace pool::engine::detail {

inline btVector3 toBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 toVector3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion toQuaternion(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Where a scene object stands, as a Bullet transform (its scale goes into the shapes).
inline btTransform transformOf(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

/// Half the thinnest extent of a sphere or box (0 for other shapes): a sphere's radius, a box's
/// smallest half-size.
inline float halfThicknessOf(const btCollisionShape* shape) {
    if (!shape) return 0;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return static_cast<const btSphereShape*>(shape)->getRadius();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        return half[half.minAxis()];
    }
    return 0;
}

struct ObjectEntry;
struct ColliderPart;

/// The collider part a Bullet object stands for (null for a body without a collider).
inline ColliderPart* partOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderPart*>(object->getUserPointer()) : nullptr;
}

/// One collider as Bullet sees it.
struct ColliderPart {
    Collider* collider = nullptr;
    ObjectEntry* entry = nullptr;
    std::uint64_t id = 0;  // the collider's registration id: the key of its contact and trigger pairs
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;          // world-scaled, centred on the shape's own origin
    std::unique_ptr<btCollisionObject> object;        // static solid or ghost; null for the body's own shape
    btTransform offset = btTransform::getIdentity();  // the shape's centre relative to the object
    btPairCachingGhostObject* ghost() const;
};

/// Everything physics knows about one scene object.
struct ObjectEntry {
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // registered (enabled in an active object)
    struct Registered {
        Collider* collider;
        std::uint64_t id;  // new at every registration, kept through rebuilds
    };
    std::vector<Registered> colliders;  // registered, in the order they joined

    // What is built now, and from what.
    bool built = false;
    bool changed = true;
    std::vector<Collider*> builtColliders;  // the wanted colliders at build time
    bool builtWithBody = false;
    Vector3 builtScale;
    int builtLayer = 0;
    std::vector<std::unique_ptr<ColliderPart>> parts;
    ColliderPart* bodyPart = nullptr;  // the part that gives the body its shape
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> bodyShape;  // compound (offset shape) or empty shape, when needed
    std::unique_ptr<btDefaultMotionState> kinematicState;
    std::uint64_t syncedVersion = 0;  // transform version last written or read by physics

    // One step's working values.
    btVector3 lockedOrigin;  // frozen axes keep these coordinates
    btVector3 velocityBeforeSubstep;
    bool kinematicMoving = false;
    btTransform kinematicFrom, kinematicTo;
};

/// A notification found during the step, delivered after it.
struct PendingEvent {
    enum class Kind { Contact, TriggerEnter, TriggerExit };
    Kind kind = Kind::Contact;
    Collider* a = nullptr;  // contact: body 0; trigger: the trigger volume (null once a left the world)
    Collider* b = nullptr;  // contact: body 1; trigger: the collider that entered or left
    Vector3 point;
    Vector3 normalOnB;         // contact normal, from b towards a
    Vector3 relativeVelocity;  // a's velocity minus b's, before the substep
};

/// Bullet's world without speculative (predictive) contacts: they stop a fast ball at a cushion
/// without its bounce. Fast continuous bodies are swept and clamped at the time of impact instead.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void createPredictiveContacts(btScalar) override {}
};

class BulletWorld {
  public:
    explicit BulletWorld(const PhysicsSettings& settings);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;
    ~BulletWorld();

    // Registration, from the components' onEnable / onDisable. A second Rigidbody on one object is
    // refused (false).
    bool add(Rigidbody& rigidbody);
    void remove(Rigidbody& rigidbody);
    void add(Collider& collider);
    void remove(Collider& collider);
    /// Rebuilds the entry before the next step or query.
    void markChanged(ObjectEntry& entry) { entry.changed = true; }
    /// The entry's body as built now; null when it has none (its Rigidbody keeps the state then).
    static btRigidBody* bodyOf(ObjectEntry& entry) { return entry.body.get(); }
    /// Writes the Rigidbody's settings (constraints, damping, gravity, sweeping) to its body.
    void applyBodySettings(ObjectEntry& entry);

    void setGravity(Vector3 gravity);
    void ignoreLayerCollision(int layerA, int layerB, bool ignore);
    std::uint32_t collisionMask(int layer) const { return layerMasks_[static_cast<std::size_t>(layer)]; }

    /// Brings Bullet in line with the scene: rebuilt objects, teleports, kinematic targets.
    void prepareStep();
    /// The substeps of one engine fixed step; gathers the notifications.
    void simulate(float deltaTime);
    /// Bullet steps run so far.
    std::uint64_t substepCount() const { return substepCount_; }
    /// Delivers and forgets the notifications gathered by simulate.
    void deliverEvents();

    // Queries (BulletWorld_query.cpp).
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers);
    std::optional<RaycastHit> sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers);

  private:
    /// Two colliders that touch (contacts) or overlap (trigger first, other second).
    struct Pair {
        std::uint64_t first, second;
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool sameAs(const Pair& o) const { return first == o.first && second == o.second; }
    };

    ObjectEntry& entryFor(GameObject& object);
    void eraseIfEmpty(ObjectEntry& entry);
    void forgetCollider(Collider& collider, std::uint64_t id);

    // Building (BulletWorld_build.cpp).
    bool needsRebuild(const ObjectEntry& entry) const;
    void rebuild(ObjectEntry& entry);
    void teardown(ObjectEntry& entry);
    void buildBody(ObjectEntry& entry, ColliderPart* shapePart);
    void handStateToBody(ObjectEntry& entry);
    std::unique_ptr<ColliderPart> makePart(ObjectEntry& entry, const ObjectEntry::Registered& registered);
    void addStaticOrGhost(ObjectEntry& entry, ColliderPart& part);
    int groupOf(const ObjectEntry& entry) const;
    void refreshFilters(ObjectEntry& entry);
    void reconcile();

    // Stepping (BulletWorld_step.cpp).
    enum class SyncFor { Step, Query };
    void pushTransforms(SyncFor purpose);
    void pushTransform(ObjectEntry& entry, SyncFor purpose);
    void teleport(ObjectEntry& entry, const btTransform& goal);
    int substepsFor(float deltaTime);
    void measureObstacles();
    void beforeSubstep(int substep, int substeps);
    void afterSubstep();
    void pullTransforms();
    void collectContacts();
    void collectTriggers();
    bool ghostOverlaps(btBroadphasePair& pair);
    void deliver(std::size_t eventIndex);

    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btGhostPairCallback> ghostPairCallback_;  // outlives the broadphase that calls it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;

    std::vector<std::unique_ptr<ObjectEntry>> entries_;
    std::array<std::uint32_t, 32> layerMasks_;
    std::uint64_t nextColliderId_ = 1;
    int fixedSubsteps_ = 0;  // 0: as many as the fastest body needs, up to maxSubsteps_
    int maxSubsteps_ = 1;
    std::uint64_t substepCount_ = 0;
    // Per layer, the thinnest collider a body of that layer can meet (full thickness; infinite when
    // none); measured again after anything is built, taken down or moved between layers.
    std::array<float, 32> thinnestObstacle_{};
    bool obstaclesChanged_ = true;

    std::vector<Pair> touching_, touchingNow_;        // sorted
    std::vector<Pair> overlapping_, overlappingNow_;  // sorted
    std::vector<PendingEvent> events_;
    btAlignedObjectArray<btPersistentManifold*> manifoldScratch_;
};

}  // namespace pool::engine::detail
