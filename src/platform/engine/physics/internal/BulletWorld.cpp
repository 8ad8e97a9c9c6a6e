// The Bullet world's life, registration of components, the layer matrix and delivery of
// notifications. Building lives in BulletWorld_build.cpp, the step in BulletWorld_step.cpp and the
// queries in BulletWorld_query.cpp.

#include "BulletWorld.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsMaterial.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>

namespace pool::engine::detail {

namespace {

// Bullet's combine hooks are plain function pointers; they read each object's own values and the
// combine rule kept in its user index 2 (bounce) and 3 (friction), so they hold no state.
MaterialCombine ruleOf(int index) {
    return index >= 0 && index <= 3 ? static_cast<MaterialCombine>(index) : MaterialCombine::Average;
}

btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return combineMaterialValues(a->getRestitution(), ruleOf(a->getUserIndex2()), b->getRestitution(),
                                 ruleOf(b->getUserIndex2()));
}

btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return combineMaterialValues(a->getFriction(), ruleOf(a->getUserIndex3()), b->getFriction(),
                                 ruleOf(b->getUserIndex3()));
}

btVector3 velocityAt(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// A contact that involves a material whose bounce depends on the speed: its bounce is chosen from
// the closing speed whenever Bullet finds or refreshes the point (only a new point bounces).
bool bounceBySpeed(btManifoldPoint& point, const btCollisionObjectWrapper* wrapA, int, int,
                   const btCollisionObjectWrapper* wrapB, int, int) {
    const btCollisionObject* a = wrapA->getCollisionObject();
    const btCollisionObject* b = wrapB->getCollisionObject();
    const ColliderPart* partA = partOf(a);
    const ColliderPart* partB = partOf(b);
    if (!partA || !partB) return false;
    const btVector3 relative = velocityAt(a, point.getPositionWorldOnA()) - velocityAt(b, point.getPositionWorldOnB());
    const float closing = std::max(0.0f, -relative.dot(point.m_normalWorldOnB));
    const PhysicsMaterial& ma = partA->collider->material();
    const PhysicsMaterial& mb = partB->collider->material();
    const bool curveA = ma.hardHitSpeed > 0, curveB = mb.hardHitSpeed > 0;
    if (curveA && curveB) {
        point.m_combinedRestitution = combineMaterialValues(ma.bouncinessAt(closing), ma.bounceCombine,
                                                            mb.bouncinessAt(closing), mb.bounceCombine);
    } else {
        point.m_combinedRestitution = (curveA ? ma : mb).bouncinessAt(closing);
    }
    return true;
}

bool validLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

btPairCachingGhostObject* ColliderPart::ghost() const {
    return trigger ? static_cast<btPairCachingGhostObject*>(object.get()) : nullptr;
}

namespace {

// Bullet's pools of contact manifolds and collision algorithms are made whole up front (4,096 of
// each, about 4 MB); a table's few dozen bodies touch a few hundred pairs at most, and a pool that
// runs out takes more from the heap.
constexpr int kPooledPairs = 512;

btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
}

}  // namespace

BulletWorld::BulletWorld(const PhysicsSettings& settings)
    : settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      ghostPairCallback_(std::make_unique<btGhostPairCallback>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get())) {
    // Without this callback ghost objects never learn what overlaps them.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback_.get());
    gCalculateCombinedRestitutionCallback = &combinedRestitution;
    gCalculateCombinedFrictionCallback = &combinedFriction;
    gContactAddedCallback = &bounceBySpeed;

    if (settings_.maxSubsteps < 1) {
        log::error("physics maxSubsteps {} is below 1; using 1", settings_.maxSubsteps);
        settings_.maxSubsteps = 1;
    }
    if (settings_.substeps < 0) {
        log::error("physics substeps {} is below 0; substepping as the bodies need", settings_.substeps);
        settings_.substeps = 0;
    }
    if (settings_.solverIterations < 1) {
        log::error("physics solver iterations {} is below 1; using 1", settings_.solverIterations);
        settings_.solverIterations = 1;
    }
    fixedSubsteps_ = settings_.substeps;
    maxSubsteps_ = settings_.maxSubsteps;
    btContactSolverInfo& info = world_->getSolverInfo();
    info.m_numIterations = settings_.solverIterations;
    info.m_restitutionVelocityThreshold = settings_.bounceThreshold;
    // Push penetrating shapes apart by position only: pushing by velocity adds energy to every bounce.
    info.m_splitImpulsePenetrationThreshold = 0;
    world_->setGravity(toBt(settings_.gravity));
    // Bounds of sleeping and static objects stay put; every teleport refreshes its own.
    world_->setForceUpdateAllAabbs(false);
    layerMasks_.fill(~0u);
}

BulletWorld::~BulletWorld() {
    for (auto& entry : entries_) {
        teardown(*entry);
        if (entry->rigidbody) {
            entry->rigidbody->bullet_ = nullptr;
            entry->rigidbody->entry_ = nullptr;
        }
        for (auto& registered : entry->colliders) {
            registered.collider->bullet_ = nullptr;
            registered.collider->entry_ = nullptr;
        }
    }
    entries_.clear();
}

ObjectEntry& BulletWorld::entryFor(GameObject& object) {
    for (auto& entry : entries_)
        if (entry->object == &object) return *entry;
    entries_.push_back(std::make_unique<ObjectEntry>());
    entries_.back()->object = &object;
    return *entries_.back();
}

void BulletWorld::eraseIfEmpty(ObjectEntry& entry) {
    if (entry.rigidbody || !entry.colliders.empty()) return;
    teardown(entry);
    std::erase_if(entries_, [&](const auto& e) { return e.get() == &entry; });
}

bool BulletWorld::add(Rigidbody& rigidbody) {
    ObjectEntry& entry = entryFor(rigidbody.gameObject());
    if (entry.rigidbody && entry.rigidbody != &rigidbody) {
        log::error("'{}' already has a Rigidbody; the second one stays out of the physics world",
                   rigidbody.gameObject().name());
        eraseIfEmpty(entry);
        return false;
    }
    entry.rigidbody = &rigidbody;
    entry.changed = true;
    rigidbody.bullet_ = this;
    rigidbody.entry_ = &entry;
    return true;
}

void BulletWorld::remove(Rigidbody& rigidbody) {
    ObjectEntry* entry = rigidbody.entry_;
    rigidbody.bullet_ = nullptr;
    rigidbody.entry_ = nullptr;
    if (!entry || entry->rigidbody != &rigidbody) return;
    teardown(*entry);  // hands the body's state back to the component while it still exists
    entry->rigidbody = nullptr;
    entry->changed = true;
    eraseIfEmpty(*entry);
}

void BulletWorld::add(Collider& collider) {
    ObjectEntry& entry = entryFor(collider.gameObject());
    entry.colliders.push_back({&collider, nextColliderId_++});
    entry.changed = true;
    collider.bullet_ = this;
    collider.entry_ = &entry;
}

void BulletWorld::remove(Collider& collider) {
    ObjectEntry* entry = collider.entry_;
    collider.bullet_ = nullptr;
    collider.entry_ = nullptr;
    if (!entry) return;
    auto it = std::find_if(entry->colliders.begin(), entry->colliders.end(),
                           [&](const auto& r) { return r.collider == &collider; });
    if (it == entry->colliders.end()) return;
    teardown(*entry);  // its parts point at the collider
    forgetCollider(collider, it->id);
    entry->colliders.erase(it);
    entry->changed = true;
    eraseIfEmpty(*entry);
}

// A collider that leaves the world ends its touches silently and gets no pending notification.
void BulletWorld::forgetCollider(Collider& collider, std::uint64_t id) {
    auto involves = [id](const Pair& p) { return p.first == id || p.second == id; };
    std::erase_if(touching_, involves);
    std::erase_if(overlapping_, involves);
    for (PendingEvent& event : events_) {
        if (event.a == &collider || event.b == &collider) event.a = event.b = nullptr;
    }
}

void BulletWorld::setGravity(Vector3 gravity) {
    settings_.gravity = gravity;
    world_->setGravity(toBt(gravity));
    // Bullet only tells bodies that are awake; sleeping ones learn it here.
    for (auto& entry : entries_)
        if (entry->body) applyBodySettings(*entry);
}

void BulletWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!validLayer(layerA) || !validLayer(layerB)) {
        log::error("ignoreLayerCollision({}, {}): layers are 0..31; nothing changed", layerA, layerB);
        return;
    }
    auto a = static_cast<std::size_t>(layerA), b = static_cast<std::size_t>(layerB);
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    for (auto& entry : entries_)
        if (entry->built) refreshFilters(*entry);
    obstaclesChanged_ = true;
}

void BulletWorld::deliverEvents() {
    // Callbacks may end colliders (forgetCollider clears their events) but never add events.
    for (std::size_t i = 0; i < events_.size(); ++i) deliver(i);
    events_.clear();
}

namespace {

bool reachable(const Collider* collider) {
    return collider && collider->isActiveAndEnabled();
}

template <typename Call>
void tellComponents(GameObject& object, Call call) {
    for (Component* component : object.getComponents<Component>())
        if (component->isActiveAndEnabled()) call(*component);
}

}  // namespace

void BulletWorld::deliver(std::size_t eventIndex) {
    const PendingEvent event = events_[eventIndex];
    if (!reachable(event.a) || !reachable(event.b)) return;
    // Each side is checked again just before it is told: the first side's callbacks may end the other.
    auto stillThere = [&] {
        const PendingEvent& now = events_[eventIndex];
        return reachable(now.a) && reachable(now.b);
    };
    switch (event.kind) {
        case PendingEvent::Kind::Contact: {
            Collision forA{&event.b->gameObject(), event.b, event.point, event.normalOnB,
                           event.relativeVelocity};
            tellComponents(event.a->gameObject(), [&](Component& c) { c.onCollisionEnter(forA); });
            if (!stillThere()) return;
            Collision forB{&event.a->gameObject(), event.a, event.point, -event.normalOnB,
                           -event.relativeVelocity};
            tellComponents(event.b->gameObject(), [&](Component& c) { c.onCollisionEnter(forB); });
            break;
        }
        case PendingEvent::Kind::TriggerEnter:
            tellComponents(event.a->gameObject(), [&](Component& c) { c.onTriggerEnter(*event.b); });
            if (!stillThere()) return;
            tellComponents(event.b->gameObject(), [&](Component& c) { c.onTriggerEnter(*event.a); });
            break;
        case PendingEvent::Kind::TriggerExit:
            tellComponents(event.a->gameObject(), [&](Component& c) { c.onTriggerExit(*event.b); });
            if (!stillThere()) return;
            tellComponents(event.b->gameObject(), [&](Component& c) { c.onTriggerExit(*event.a); });
            break;
    }
}

}  // namespace pool::engine::detail
