// One engine fixed step: teleports and kinematic targets in, substeps with their contact and trigger
// bookkeeping, positions out.

#include "BulletWorld.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pool::engine::detail {

namespace {

btVector3 velocityOf(const ColliderPart& part) {
    ObjectEntry& entry = *part.entry;
    return entry.body && entry.bodyPart == &part ? entry.velocityBeforeSubstep : btVector3(0, 0, 0);
}

// A new touch needs the shapes to meet or the solver to push them apart; a touch then lasts while
// Bullet keeps any contact point for the pair, so a resting or grazing contact is one touch.
bool meets(const btPersistentManifold& manifold) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.getDistance() <= 0 || point.getAppliedImpulse() > 0) return true;
    }
    return false;
}

const btManifoldPoint& deepestPoint(const btPersistentManifold& manifold) {
    int deepest = 0;
    for (int i = 1; i < manifold.getNumContacts(); ++i)
        if (manifold.getContactPoint(i).getDistance() < manifold.getContactPoint(deepest).getDistance())
            deepest = i;
    return manifold.getContactPoint(deepest);
}

PendingEvent contactEvent(const btPersistentManifold& manifold, const ColliderPart& a,
                          const ColliderPart& b) {
    const btManifoldPoint& point = deepestPoint(manifold);
    PendingEvent event;
    event.kind = PendingEvent::Kind::Contact;
    event.a = a.collider;
    event.b = b.collider;
    event.point = toVector3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    event.normalOnB = toVector3(point.m_normalWorldOnB);
    event.relativeVelocity = toVector3(velocityOf(a) - velocityOf(b));
    return event;
}

template <typename Pair>
bool containsPair(const std::vector<Pair>& sorted, const Pair& pair) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), pair);
    return it != sorted.end() && it->sameAs(pair);
}

}  // namespace

void BulletWorld::prepareStep() {
    reconcile();
    pushTransforms(SyncFor::Step);
}

void BulletWorld::pushTransforms(SyncFor purpose) {
    for (auto& entry : entries_) pushTransform(*entry, purpose);
}

// Game code that set a transform, or asked for movePosition, moves the body; a moved static
// collider moves with its object. Queries see teleports at once; kinematic moves wait for the step.
void BulletWorld::pushTransform(ObjectEntry& entry, SyncFor purpose) {
    if (!entry.built) return;
    std::uint64_t version = entry.object->transform().version();
    bool moved = version != entry.syncedVersion;
    btRigidBody* body = entry.body.get();
    if (!body) {
        if (moved) teleport(entry, transformOf(*entry.object));
        entry.syncedVersion = version;
        return;
    }
    Rigidbody& rigidbody = *entry.rigidbody;
    bool kinematic = rigidbody.isKinematic();
    if (kinematic && purpose == SyncFor::Query) return;
    bool asked = purpose == SyncFor::Step && (rigidbody.movePosition_ || rigidbody.moveRotation_);
    if (moved || asked) {
        btTransform goal = moved ? transformOf(*entry.object) : body->getWorldTransform();
        if (asked) {
            if (rigidbody.movePosition_) goal.setOrigin(toBt(*rigidbody.movePosition_));
            if (rigidbody.moveRotation_) goal.setRotation(toBt(*rigidbody.moveRotation_));
            rigidbody.movePosition_.reset();
            rigidbody.moveRotation_.reset();
        }
        if (kinematic) {
            entry.kinematicFrom = body->getWorldTransform();
            entry.kinematicTo = goal;
            entry.kinematicMoving = true;
        } else {
            teleport(entry, goal);
        }
        entry.syncedVersion = version;
    }
    entry.lockedOrigin = body->getWorldTransform().getOrigin();
}

// Puts the entry's body (woken) and its static or trigger parts at `goal` at once.
void BulletWorld::teleport(ObjectEntry& entry, const btTransform& goal) {
    if (btRigidBody* body = entry.body.get()) {
        body->setWorldTransform(goal);
        body->setInterpolationWorldTransform(goal);
        body->activate(true);
        world_->updateSingleAabb(body);
    }
    for (auto& part : entry.parts) {
        if (!part->object) continue;
        part->object->setWorldTransform(goal * part->offset);
        world_->updateSingleAabb(part->object.get());
    }
}

void BulletWorld::simulate(float deltaTime) {
    const int substeps = substepsFor(deltaTime);
    const float substepTime = deltaTime / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        beforeSubstep(i, substeps);
        world_->stepSimulation(substepTime, 0, substepTime);
        ++substepCount_;
        afterSubstep();
    }
    for (auto& entry : entries_) {
        if (!entry->rigidbody) continue;
        entry->rigidbody->force_ = Vector3::zero();
        entry->rigidbody->torque_ = Vector3::zero();
        entry->kinematicMoving = false;
    }
    pullTransforms();
}

void BulletWorld::measureObstacles() {
    constexpr float kNothing = std::numeric_limits<float>::infinity();
    thinnestObstacle_.fill(kNothing);
    for (auto& entry : entries_) {
        if (!entry->built) continue;
        float thickness = kNothing;
        for (auto& part : entry->parts) {
            float half = halfThicknessOf(part->shape.get());
            if (half > 0) thickness = std::min(thickness, 2 * half);
        }
        if (thickness == kNothing) continue;
        const std::uint32_t group = 1u << static_cast<unsigned>(entry->builtLayer);
        for (std::size_t layer = 0; layer < thinnestObstacle_.size(); ++layer)
            if (layerMasks_[layer] & group) thinnestObstacle_[layer] = std::min(thinnestObstacle_[layer], thickness);
    }
    obstaclesChanged_ = false;
}

// Discrete contacts resolve a touch on the side it came from as long as a body moves less in one
// Bullet step than its own half size plus half the thinnest collider it can meet; the sweep of
// continuous bodies stops anything faster, but loses the rest of that Bullet step. So a step is
// split just enough for the fastest body, and slow play costs one Bullet step per engine step.
int BulletWorld::substepsFor(float deltaTime) {
    if (fixedSubsteps_ > 0) return fixedSubsteps_;
    if (obstaclesChanged_) measureObstacles();
    float needed = 1;
    for (auto& entry : entries_) {
        btRigidBody* body = entry->body.get();
        if (!body || !entry->bodyPart || !body->isActive()) continue;
        const float thinnest = thinnestObstacle_[static_cast<std::size_t>(entry->builtLayer)];
        if (!std::isfinite(thinnest)) continue;
        const float travel =
            entry->kinematicMoving
                ? entry->kinematicFrom.getOrigin().distance(entry->kinematicTo.getOrigin())
                : (entry->rigidbody->isKinematic() ? 0 : body->getLinearVelocity().length() * deltaTime);
        const float reach = halfThicknessOf(entry->bodyPart->shape.get()) + thinnest / 2;
        if (travel > 0 && reach > 0) needed = std::max(needed, travel / reach);
    }
    return static_cast<int>(std::ceil(std::min(needed, static_cast<float>(maxSubsteps_))));
}

// Bullet clears forces after every step, so the forces gathered since the last engine step are
// given again to each substep; kinematic bodies get their share of the way to their target.
void BulletWorld::beforeSubstep(int substep, int substeps) {
    for (auto& entry : entries_) {
        btRigidBody* body = entry->body.get();
        if (!body) continue;
        entry->velocityBeforeSubstep = body->getLinearVelocity();
        Rigidbody& rigidbody = *entry->rigidbody;
        if (!rigidbody.isKinematic()) {
            if (rigidbody.force_.sqrMagnitude() > 0) body->applyCentralForce(toBt(rigidbody.force_));
            if (rigidbody.torque_.sqrMagnitude() > 0) body->applyTorque(toBt(rigidbody.torque_));
        } else if (entry->kinematicMoving) {
            btScalar share = static_cast<btScalar>(substep + 1) / static_cast<btScalar>(substeps);
            btTransform t;
            t.setOrigin(entry->kinematicFrom.getOrigin().lerp(entry->kinematicTo.getOrigin(), share));
            t.setRotation(entry->kinematicFrom.getRotation().slerp(entry->kinematicTo.getRotation(), share));
            entry->kinematicState->setWorldTransform(t);
        }
    }
}

namespace {

// Frozen axes stay exactly where the step found them, whatever the solver did.
void holdFrozenAxes(ObjectEntry& entry) {
    using C = RigidbodyConstraints;
    constexpr C kAxes[3] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
    btRigidBody& body = *entry.body;
    btVector3 origin = body.getWorldTransform().getOrigin();
    btVector3 velocity = body.getLinearVelocity();
    bool corrected = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!hasConstraint(entry.rigidbody->constraints(), kAxes[axis])) continue;
        corrected = corrected || origin[axis] != entry.lockedOrigin[axis] || velocity[axis] != 0;
        origin[axis] = entry.lockedOrigin[axis];
        velocity[axis] = 0;
    }
    if (!corrected) return;
    body.getWorldTransform().setOrigin(origin);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setLinearVelocity(velocity);
}

void capSpin(ObjectEntry& entry) {
    btRigidBody& body = *entry.body;
    btVector3 spin = body.getAngularVelocity();
    btScalar cap = entry.rigidbody->maxAngularVelocity();
    if (spin.length2() > cap * cap) body.setAngularVelocity(spin * (cap / spin.length()));
}

}  // namespace

// Frozen axes and the spin cap hold after every substep, triggers follow their body, and the
// substep's touches and overlaps are compared with the previous substep's.
void BulletWorld::afterSubstep() {
    for (auto& entry : entries_) {
        btRigidBody* body = entry->body.get();
        if (!body) continue;
        if (body->isActive() && !entry->rigidbody->isKinematic()) {
            holdFrozenAxes(*entry);
            capSpin(*entry);
        }
        for (auto& part : entry->parts) {
            if (part->object) part->object->setWorldTransform(body->getWorldTransform() * part->offset);
        }
    }
    collectContacts();
    collectTriggers();
}

void BulletWorld::pullTransforms() {
    for (auto& entry : entries_) {
        btRigidBody* body = entry->body.get();
        if (!body || !body->isActive()) continue;
        Transform& transform = entry->object->transform();
        if (transform.version() != entry->syncedVersion) continue;  // game code moved it during the step
        const btTransform& t = body->getWorldTransform();
        transform.setPosition(toVector3(t.getOrigin()));
        transform.setRotation(toQuaternion(t.getRotation()));
        entry->syncedVersion = transform.version();
    }
}

void BulletWorld::collectContacts() {
    touchingNow_.clear();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(i);
        if (manifold.getNumContacts() == 0) continue;
        const btCollisionObject* objectA = manifold.getBody0();
        const btCollisionObject* objectB = manifold.getBody1();
        ColliderPart* a = partOf(objectA);
        ColliderPart* b = partOf(objectB);
        if (!a || !b || a->trigger || b->trigger) continue;
        if (objectA->isStaticOrKinematicObject() && objectB->isStaticOrKinematicObject()) continue;
        Pair pair = a->id < b->id ? Pair{a->id, b->id, a->collider, b->collider}
                                  : Pair{b->id, a->id, b->collider, a->collider};
        bool wasTouching = containsPair(touching_, pair);
        if (!wasTouching && !meets(manifold)) continue;
        bool seenThisSubstep = std::any_of(touchingNow_.begin(), touchingNow_.end(),
                                           [&](const Pair& p) { return p.sameAs(pair); });
        if (seenThisSubstep) continue;
        touchingNow_.push_back(pair);
        if (wasTouching) continue;
        events_.push_back(contactEvent(manifold, *a, *b));
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
}

// The ghost's pair list only says that bounding boxes overlap; the narrow phase says whether the
// shapes do.
bool BulletWorld::ghostOverlaps(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;
    manifoldScratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifoldScratch_);
    for (int m = 0; m < manifoldScratch_.size(); ++m) {
        const btPersistentManifold& manifold = *manifoldScratch_[m];
        for (int i = 0; i < manifold.getNumContacts(); ++i)
            if (manifold.getContactPoint(i).getDistance() <= 0) return true;
    }
    return false;
}

void BulletWorld::collectTriggers() {
    overlappingNow_.clear();
    for (auto& entry : entries_) {
        for (auto& part : entry->parts) {
            btPairCachingGhostObject* ghost = part->ghost();
            if (!ghost) continue;
            btHashedOverlappingPairCache* cache = ghost->getOverlappingPairCache();
            dispatcher_->dispatchAllCollisionPairs(cache, world_->getDispatchInfo(), dispatcher_.get());
            btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                btBroadphasePair& candidate = pairs[i];
                auto* proxyObject = static_cast<btCollisionObject*>(candidate.m_pProxy0->m_clientObject);
                const btCollisionObject* other =
                    proxyObject == ghost
                        ? static_cast<btCollisionObject*>(candidate.m_pProxy1->m_clientObject)
                        : proxyObject;
                ColliderPart* otherPart = partOf(other);
                // Only bodies set triggers off: a static cushion inside a pocket volume is no news.
                if (!otherPart || otherPart->trigger || otherPart->entry->bodyPart != otherPart) continue;
                if (otherPart->entry == entry.get()) continue;  // a body's own trigger does not see the body
                if (!ghostOverlaps(candidate)) continue;
                overlappingNow_.push_back({part->id, otherPart->id, part->collider, otherPart->collider});
            }
        }
    }
    std::sort(overlappingNow_.begin(), overlappingNow_.end());
    for (const Pair& pair : overlappingNow_) {
        if (!containsPair(overlapping_, pair))
            events_.push_back({PendingEvent::Kind::TriggerEnter, pair.a, pair.b});
    }
    for (const Pair& pair : overlapping_) {
        if (!containsPair(overlappingNow_, pair))
            events_.push_back({PendingEvent::Kind::TriggerExit, pair.a, pair.b});
    }
    overlapping_.swap(overlappingNow_);
}

}  // namespace pool::engine::detail
