// Building the Bullet objects of a scene object from its components, and taking them down again.
// An object is rebuilt whole whenever its set of colliders, its body, a collider's shape or its
// scale changes; the body's velocities survive through its Rigidbody.

#include "BulletWorld.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace pool::engine::detail {

namespace {

constexpr float kSmallestSize = 1e-4f;
// A thin margin keeps casts exact at box corners; sphere-box contacts do not depend on it.
constexpr float kBoxMargin = 0.001f;
// Continuous bodies are swept when they move more than this share of their radius in a substep,
// with a sphere a little smaller than themselves so that the contact still happens after the clamp.
constexpr float kSweepMotionShare = 0.5f;
constexpr float kSweptRadiusShare = 0.9f;
// Bullet's own sleep: a body slower than these for two seconds sleeps (velocities zeroed).
constexpr float kSleepLinearSpeed = 0.02f;
constexpr float kSleepAngularSpeed = 0.05f;

bool wanted(const Rigidbody* rigidbody) {
    return rigidbody && rigidbody->isActiveAndEnabled();
}

Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::unique_ptr<btCollisionShape> shapeFor(const ColliderGeometry& geometry, Vector3 scale) {
    if (geometry.kind == ColliderGeometry::Kind::Sphere) {
        float radius = geometry.radius * std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(std::max(radius, kSmallestSize));
    }
    Vector3 half = Vector3::scale(geometry.size, scale) * 0.5f;
    btVector3 extents(std::max(half.x, kSmallestSize), std::max(half.y, kSmallestSize),
                      std::max(half.z, kSmallestSize));
    auto box = std::make_unique<btBoxShape>(extents);
    box->setMargin(std::min(kBoxMargin, extents[extents.minAxis()] * 0.5f));
    return box;
}

// Bullet also solves contacts that have not closed yet, taking the gap off the rebound; solving
// only touching ones (with the sweep of fast bodies against the gap) keeps bounces exact.
void solveOnlyTouchingContacts(btCollisionObject& object) {
    object.setContactProcessingThreshold(0);
}

void applyMaterial(btCollisionObject& object, const PhysicsMaterial& material) {
    object.setRestitution(material.bounciness);
    object.setFriction(material.friction);
    object.setUserIndex2(static_cast<int>(material.bounceCombine));
    object.setUserIndex3(static_cast<int>(material.frictionCombine));
    // Bullet asks the world's contact callback about objects with this flag only.
    const int bySpeed = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object.setCollisionFlags(material.hardHitSpeed > 0 ? object.getCollisionFlags() | bySpeed
                                                       : object.getCollisionFlags() & ~bySpeed);
}

btVector3 axisFactors(RigidbodyConstraints all, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return {hasConstraint(all, x) ? 0.f : 1.f, hasConstraint(all, y) ? 0.f : 1.f,
            hasConstraint(all, z) ? 0.f : 1.f};
}

// Damping that takes the velocity down by e^(-drag t), whatever the step.
btScalar dampingFor(float drag) {
    return 1 - std::exp(-std::max(drag, 0.0f));
}

}  // namespace

int BulletWorld::groupOf(const ObjectEntry& entry) const {
    return static_cast<int>(1u << static_cast<unsigned>(entry.builtLayer));
}

bool BulletWorld::needsRebuild(const ObjectEntry& entry) const {
    if (entry.changed || !entry.built) return true;
    if (wanted(entry.rigidbody) != entry.builtWithBody) return true;
    std::size_t k = 0;
    for (const auto& registered : entry.colliders) {
        if (!registered.collider->isActiveAndEnabled()) continue;
        if (k >= entry.builtColliders.size() || entry.builtColliders[k] != registered.collider) return true;
        ++k;
    }
    if (k != entry.builtColliders.size()) return true;
    return !entry.builtColliders.empty() &&
           absolute(entry.object->transform().lossyScale()) != entry.builtScale;
}

void BulletWorld::reconcile() {
    for (auto& entry : entries_) {
        if (needsRebuild(*entry)) {
            rebuild(*entry);
        } else if (entry->object->layer() != entry->builtLayer) {
            refreshFilters(*entry);
        }
    }
}

void BulletWorld::rebuild(ObjectEntry& entry) {
    teardown(entry);
    GameObject& object = *entry.object;
    entry.builtScale = absolute(object.transform().lossyScale());
    entry.builtLayer = object.layer();
    entry.builtWithBody = wanted(entry.rigidbody);

    ColliderPart* shapePart = nullptr;
    for (const auto& registered : entry.colliders) {
        if (!registered.collider->isActiveAndEnabled()) continue;
        entry.builtColliders.push_back(registered.collider);
        entry.parts.push_back(makePart(entry, registered));
        ColliderPart& part = *entry.parts.back();
        if (!entry.builtWithBody || part.trigger) continue;
        if (!shapePart) {
            shapePart = &part;
        } else {
            log::warn("'{}': only the first solid collider shapes its Rigidbody; the others are ignored",
                      object.name());
        }
    }
    if (entry.builtWithBody) buildBody(entry, shapePart);
    for (auto& part : entry.parts) {
        if (part->trigger || !entry.builtWithBody) addStaticOrGhost(entry, *part);
    }
    entry.built = true;
    entry.changed = false;
    obstaclesChanged_ = true;
    entry.syncedVersion = object.transform().version();
}

std::unique_ptr<ColliderPart> BulletWorld::makePart(ObjectEntry& entry,
                                                    const ObjectEntry::Registered& registered) {
    auto part = std::make_unique<ColliderPart>();
    part->collider = registered.collider;
    part->entry = &entry;
    part->id = registered.id;
    part->trigger = registered.collider->isTrigger();
    ColliderGeometry geometry = registered.collider->geometry();
    part->shape = shapeFor(geometry, entry.builtScale);
    part->offset =
        btTransform(btQuaternion::getIdentity(), toBt(Vector3::scale(geometry.center, entry.builtScale)));
    return part;
}

void BulletWorld::addStaticOrGhost(ObjectEntry& entry, ColliderPart& part) {
    std::unique_ptr<btCollisionObject> object;
    if (part.trigger) {
        object = std::make_unique<btPairCachingGhostObject>();
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (entry.body ? 0 : btCollisionObject::CF_STATIC_OBJECT));
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    object->setCollisionShape(part.shape.get());
    btTransform base = entry.body ? entry.body->getWorldTransform() : transformOf(*entry.object);
    object->setWorldTransform(base * part.offset);
    object->setUserPointer(&part);
    solveOnlyTouchingContacts(*object);
    applyMaterial(*object, part.collider->material());
    // Static objects never wake, so Bullet skips their pairs with each other (cushion with cushion,
    // pocket with cushion) and with sleeping balls.
    if (!entry.body) object->setActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(object.get(), groupOf(entry),
                               static_cast<int>(collisionMask(entry.builtLayer)));
    part.object = std::move(object);
}

namespace {

// The body's shape: the part's own when it sits on the body's origin, else a compound holding it
// at its offset, or an empty shape for a body without colliders (both kept in the entry).
btCollisionShape* bodyShapeFor(ObjectEntry& entry, ColliderPart* shapePart) {
    if (!shapePart) {
        entry.bodyShape = std::make_unique<btEmptyShape>();
        return entry.bodyShape.get();
    }
    if (shapePart->offset.getOrigin().isZero()) return shapePart->shape.get();
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(shapePart->offset, shapePart->shape.get());
    entry.bodyShape = std::move(compound);
    return entry.bodyShape.get();
}

}  // namespace

void BulletWorld::buildBody(ObjectEntry& entry, ColliderPart* shapePart) {
    Rigidbody& rigidbody = *entry.rigidbody;
    btCollisionShape* shape = bodyShapeFor(entry, shapePart);

    bool kinematic = rigidbody.isKinematic();
    btScalar mass = kinematic ? 0 : rigidbody.mass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && shapePart) shape->calculateLocalInertia(mass, inertia);
    btTransform start = transformOf(*entry.object);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = start;
    if (kinematic) {
        entry.kinematicState = std::make_unique<btDefaultMotionState>(start);
        info.m_motionState = entry.kinematicState.get();
    }
    entry.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *entry.body;
    body.setUserPointer(shapePart);
    solveOnlyTouchingContacts(body);
    if (shapePart) applyMaterial(body, shapePart->collider->material());
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    entry.bodyPart = shapePart;
    world_->addRigidBody(&body, groupOf(entry), static_cast<int>(collisionMask(entry.builtLayer)));
    applyBodySettings(entry);
    handStateToBody(entry);
    entry.lockedOrigin = start.getOrigin();
}

// The motion the Rigidbody kept while it had no body: velocities, a pending spin, sleep.
void BulletWorld::handStateToBody(ObjectEntry& entry) {
    Rigidbody& rigidbody = *entry.rigidbody;
    btRigidBody& body = *entry.body;
    bool kinematic = rigidbody.isKinematic();
    body.setLinearVelocity(toBt(rigidbody.velocity_));
    body.setAngularVelocity(toBt(rigidbody.angularVelocity_));
    if (rigidbody.pendingAngularImpulse_.sqrMagnitude() > 0 && !kinematic) {
        body.applyTorqueImpulse(toBt(rigidbody.pendingAngularImpulse_));
    }
    rigidbody.pendingAngularImpulse_ = Vector3::zero();
    if (rigidbody.sleeping_ && !kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
    }
}

void BulletWorld::applyBodySettings(ObjectEntry& entry) {
    if (!entry.body || !entry.rigidbody) return;
    btRigidBody& body = *entry.body;
    const Rigidbody& rigidbody = *entry.rigidbody;
    using C = RigidbodyConstraints;
    C constraints = rigidbody.constraints();
    body.setLinearFactor(
        axisFactors(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    body.setAngularFactor(
        axisFactors(constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    body.setDamping(dampingFor(rigidbody.drag()), dampingFor(rigidbody.angularDrag()));
    body.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    if (!rigidbody.isKinematic()) {
        bool gravity = rigidbody.useGravity();
        body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravity ? toBt(settings_.gravity) : btVector3(0, 0, 0));
    }
    // The radius a continuous body is swept with.
    float sweepRadius = halfThicknessOf(entry.bodyPart ? entry.bodyPart->shape.get() : nullptr);
    if (rigidbody.collisionDetection() == CollisionDetection::Continuous && sweepRadius > 0) {
        body.setCcdMotionThreshold(sweepRadius * kSweepMotionShare);
        body.setCcdSweptSphereRadius(sweepRadius * kSweptRadiusShare);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    entry.lockedOrigin = body.getWorldTransform().getOrigin();
}

void BulletWorld::teardown(ObjectEntry& entry) {
    if (entry.body) {
        btRigidBody& body = *entry.body;
        if (Rigidbody* rigidbody = entry.rigidbody) {
            rigidbody->velocity_ = toVector3(body.getLinearVelocity());
            rigidbody->angularVelocity_ = toVector3(body.getAngularVelocity());
            rigidbody->sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
        }
        world_->removeRigidBody(&body);
    }
    for (auto& part : entry.parts)
        if (part->object) world_->removeCollisionObject(part->object.get());
    entry.body.reset();
    entry.bodyShape.reset();
    entry.kinematicState.reset();
    entry.bodyPart = nullptr;
    entry.parts.clear();
    entry.builtColliders.clear();
    entry.builtWithBody = false;
    entry.built = false;
    entry.kinematicMoving = false;
    obstaclesChanged_ = true;
}

void BulletWorld::refreshFilters(ObjectEntry& entry) {
    entry.builtLayer = entry.object->layer();
    obstaclesChanged_ = true;
    auto refresh = [&](btCollisionObject& object) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = groupOf(entry);
        proxy->m_collisionFilterMask = static_cast<int>(collisionMask(entry.builtLayer));
        world_->refreshBroadphaseProxy(&object);
    };
    if (entry.body) refresh(*entry.body);
    for (auto& part : entry.parts)
        if (part->object) refresh(*part->object);
}

}  // namespace pool::engine::detail
