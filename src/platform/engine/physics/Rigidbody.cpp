/*
 * Keeps a body's settings and motion state, in the Bullet body while there is one and in the
 * object's own fields otherwise. Velocity and sleep calls ask liveBody first and fall back to the
 * stored values when it returns null. Continuous forces are summed in force_ and torque_ for the
 * next step, while impulses change the velocity at once or, for spin without a Bullet body, wait
 * in pendingAngularImpulse_. The velocity setters apply the frozen axes, and the spin setter also
 * the cap, so other methods send values through them again after a change.
 */
#include "Rigidbody.h"

#include "PhysicsWorld.h"
#include "internal/BulletWorld.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <cmath>

namespace pool::engine {

using detail::toBt;
using detail::toVector3;

namespace {

constexpr float kDefaultMass = 1.0f;

// NaN fails the comparison and infinity fails isfinite, so neither gets through.
bool positiveNumber(float v) {
    return v > 0 && std::isfinite(v);
}
bool nonNegativeNumber(float v) {
    return v >= 0 && std::isfinite(v);
}

// Null when there is no entry or bodyOf gives none, so callers must test the result.
btRigidBody* liveBody(detail::ObjectEntry* entry) {
    return entry ? detail::BulletWorld::bodyOf(*entry) : nullptr;
}

// The settings a definition may carry, with bad values replaced and logged.
RigidbodyDef checked(RigidbodyDef def) {
    if (!positiveNumber(def.mass)) {
        log::error("rigid body mass {} is not positive; using {}", def.mass, kDefaultMass);
        def.mass = kDefaultMass;
    }
    // Each bad value is replaced alone: drag -1 with angular drag 0.05 becomes 0 and 0.05.
    if (!nonNegativeNumber(def.drag) || !nonNegativeNumber(def.angularDrag) ||
        !nonNegativeNumber(def.maxAngularVelocity)) {
        log::error(
            "rigid body drag, angular drag and max angular velocity must be 0 or more; negative ones become "
            "0");
        if (!nonNegativeNumber(def.drag)) def.drag = 0;
        if (!nonNegativeNumber(def.angularDrag)) def.angularDrag = 0;
        if (!nonNegativeNumber(def.maxAngularVelocity)) def.maxAngularVelocity = 0;
    }
    return def;
}

}  // namespace

// Checked before it is stored; with setMass refusing bad values too, the mass stays positive and
// finite, which the division in applyImpulse relies on.
Rigidbody::Rigidbody(const RigidbodyDef& def) : def_(checked(def)) {}

// A copy starts at rest, like an object freshly made from a template.
Rigidbody::Rigidbody(const Rigidbody& other) : Component(other), def_(other.def_) {}

Rigidbody::~Rigidbody() {
    leaveWorld();
}

void Rigidbody::onEnable() {
    if (bullet_) return;
    PhysicsWorld* world = engine().system<PhysicsWorld>();
    if (!world) {
        log::error("'{}' has a Rigidbody but the engine has no PhysicsWorld; it will not move",
                   gameObject().name());
        return;
    }
    world->bullet().add(*this);
}

void Rigidbody::onDisable() {
    leaveWorld();
}

void Rigidbody::leaveWorld() {
    if (bullet_) bullet_->remove(*this);
}

void Rigidbody::markChanged() {
    if (bullet_ && entry_) bullet_->markChanged(*entry_);
}

// Settings.

void Rigidbody::setMass(float mass) {
    if (!positiveNumber(mass)) {
        log::error("'{}': rigid body mass {} is not positive; kept {}", gameObject().name(), mass, def_.mass);
        return;
    }
    def_.mass = mass;
    btRigidBody* body = liveBody(entry_);
    // For a kinematic body only the stored mass changes; Bullet's mass properties are left alone.
    if (!body || def_.isKinematic) return;
    btVector3 inertia(0, 0, 0);
    // Without a user pointer the inertia stays zero, which Bullet takes as a body that torque
    // cannot turn.
    if (body->getUserPointer()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    // Refreshes the world-space inverse inertia, which would otherwise still belong to the old
    // mass when the next impulse arrives.
    body->updateInertiaTensor();
}

void Rigidbody::setDrag(float drag) {
    if (!nonNegativeNumber(drag)) {
        log::error("'{}': drag {} is negative; kept {}", gameObject().name(), drag, def_.drag);
        return;
    }
    def_.drag = drag;
    if (bullet_ && entry_) bullet_->applyBodySettings(*entry_);
}

void Rigidbody::setAngularDrag(float angularDrag) {
    if (!nonNegativeNumber(angularDrag)) {
        log::error("'{}': angular drag {} is negative; kept {}", gameObject().name(), angularDrag,
                   def_.angularDrag);
        return;
    }
    def_.angularDrag = angularDrag;
    if (bullet_ && entry_) bullet_->applyBodySettings(*entry_);
}

void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
    if (!nonNegativeNumber(radiansPerSecond)) {
        log::error("'{}': max angular velocity {} is negative; kept {}", gameObject().name(),
                   radiansPerSecond, def_.maxAngularVelocity);
        return;
    }
    def_.maxAngularVelocity = radiansPerSecond;
    // Sets the present spin again so that a lowered cap takes effect now and not at the next
    // change.
    setAngularVelocity(angularVelocity());
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    def_.constraints = constraints;
    if (bullet_ && entry_) bullet_->applyBodySettings(*entry_);
    // Both velocities go through their setters again, which read the constraints just stored and
    // drop motion along newly frozen axes.
    setVelocity(velocity());
    setAngularVelocity(angularVelocity());
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == def_.isKinematic) return;
    def_.isKinematic = kinematic;
    markChanged();
}

void Rigidbody::setUseGravity(bool useGravity) {
    def_.useGravity = useGravity;
    if (bullet_ && entry_) bullet_->applyBodySettings(*entry_);
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
    def_.collisionDetection = mode;
    if (bullet_ && entry_) bullet_->applyBodySettings(*entry_);
}

// State.

namespace {

// v with its x, y and z set to 0 where the constraints hold the flag of that axis.
Vector3 zeroedWhere(Vector3 v, RigidbodyConstraints constraints, RigidbodyConstraints x,
                    RigidbodyConstraints y, RigidbodyConstraints z) {
    if (hasConstraint(constraints, x)) v.x = 0;
    if (hasConstraint(constraints, y)) v.y = 0;
    if (hasConstraint(constraints, z)) v.z = 0;
    return v;
}

}  // namespace

Vector3 Rigidbody::withoutFrozenAxes(Vector3 v) const {
    using C = RigidbodyConstraints;
    // With only FreezePositionZ set, a velocity of (3, 4, 5) becomes (3, 4, 0).
    return zeroedWhere(v, def_.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}

Vector3 Rigidbody::withoutFrozenRotation(Vector3 w) const {
    using C = RigidbodyConstraints;
    return zeroedWhere(w, def_.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
}

Vector3 Rigidbody::cappedAngular(Vector3 w) const {
    float cap = def_.maxAngularVelocity;
    // Keeps the direction and shortens the length: (0, 6, 8) has length 10, so a cap of 5 scales
    // it by 0.5 to (0, 3, 4). A zero vector is never above the cap, so the division by its length
    // cannot meet zero.
    return w.sqrMagnitude() > cap * cap ? w * (cap / w.magnitude()) : w;
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* body = liveBody(entry_)) return toVector3(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vector3 velocity) {
    velocity = withoutFrozenAxes(velocity);
    if (btRigidBody* body = liveBody(entry_)) {
        if (def_.isKinematic) return;  // a kinematic body's speed comes from its moves
        body->setLinearVelocity(toBt(velocity));
        // Bullet does not move a sleeping body, so a non-zero velocity wakes it; a zero one leaves
        // the sleep state as it is.
        if (velocity.sqrMagnitude() > 0) body->activate(true);
        return;
    }
    velocity_ = velocity;
    if (velocity.sqrMagnitude() > 0) sleeping_ = false;
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = liveBody(entry_)) return toVector3(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 radiansPerSecond) {
    Vector3 w = cappedAngular(withoutFrozenRotation(radiansPerSecond));
    if (btRigidBody* body = liveBody(entry_)) {
        if (def_.isKinematic) return;
        body->setAngularVelocity(toBt(w));
        if (w.sqrMagnitude() > 0) body->activate(true);
        return;
    }
    angularVelocity_ = w;
    if (w.sqrMagnitude() > 0) sleeping_ = false;
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setPosition(Vector3 position) {
    transform().setPosition(position);
}

void Rigidbody::setRotation(Quaternion rotation) {
    transform().setRotation(rotation);
}

void Rigidbody::movePosition(Vector3 position) {
    movePosition_ = position;
}

void Rigidbody::moveRotation(Quaternion rotation) {
    moveRotation_ = rotation;
}

// Forces.

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration: 3 on a mass of 2 adds 6.
            force_ += force * def_.mass;
            break;
        case ForceMode::Impulse:
            applyImpulse(force, std::nullopt);
            return;
        case ForceMode::VelocityChange:
            applyImpulse(force * def_.mass, std::nullopt);
            return;
    }
    wakeUp();
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            Vector3 f = mode == ForceMode::Force ? force : force * def_.mass;
            force_ += f;
            // Lever arm cross force: a force of 2 along y at a point 1 along x from the position
            // gives a torque of 2 about z.
            torque_ += Vector3::cross(worldPoint - position(), f);
            wakeUp();
            return;
        }
        case ForceMode::Impulse:
            applyImpulse(force, worldPoint);
            return;
        case ForceMode::VelocityChange:
            applyImpulse(force * def_.mass, worldPoint);
            return;
    }
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            wakeUp();
            return;
        case ForceMode::Impulse:
            applyAngularImpulse(torque);
            return;
        case ForceMode::VelocityChange:
            // Goes through the setter so that frozen rotation axes and the cap apply to the sum.
            setAngularVelocity(angularVelocity() + torque);
            return;
        case ForceMode::Acceleration:
            if (btRigidBody* body = liveBody(entry_)) {
                // Torque is the inertia tensor times angular acceleration. Bullet holds the
                // inverse of that tensor in world space, so it is inverted back first, and this is
                // why the mode needs a live body.
                btVector3 worldTorque = body->getInvInertiaTensorWorld().inverse() * toBt(torque);
                torque_ += toVector3(worldTorque);
                wakeUp();
            } else {
                log::warn("'{}': a torque acceleration needs the body in the physics world; ignored",
                          gameObject().name());
            }
            return;
    }
}

// The torque of an impulse at a point uses the whole impulse, frozen axes included: a strike below
// the centre still spins the ball though it cannot move in depth.
void Rigidbody::applyImpulse(Vector3 impulse, std::optional<Vector3> worldPoint) {
    if (def_.isKinematic) return;
    // An impulse of 2 along x at a point 0.5 along z from the position gives an angular impulse of
    // 1 about y. Without a point the impulse acts through the centre and adds no spin.
    Vector3 angular = worldPoint ? Vector3::cross(*worldPoint - position(), impulse) : Vector3::zero();
    if (btRigidBody* body = liveBody(entry_)) {
        body->applyCentralImpulse(toBt(impulse));
        if (worldPoint) body->applyTorqueImpulse(toBt(angular));
        body->activate(true);
        setAngularVelocity(angularVelocity());  // under the cap at once
        return;
    }
    // Impulse over mass is the change in velocity: 6 on a mass of 2 adds 3.
    velocity_ += withoutFrozenAxes(impulse / def_.mass);
    // Kept as an impulse, since turning it into spin takes an inertia tensor and this class stores
    // none.
    pendingAngularImpulse_ += angular;
    sleeping_ = false;
}

void Rigidbody::applyAngularImpulse(Vector3 angularImpulse) {
    if (def_.isKinematic) return;
    if (btRigidBody* body = liveBody(entry_)) {
        body->applyTorqueImpulse(toBt(angularImpulse));
        body->activate(true);
        setAngularVelocity(angularVelocity());
        return;
    }
    pendingAngularImpulse_ += angularImpulse;
    sleeping_ = false;
}

// Sleep.

void Rigidbody::sleep() {
    // Dropped as well, or forces gathered before the call would push the body in the next step.
    force_ = torque_ = Vector3::zero();
    if (btRigidBody* body = liveBody(entry_)) {
        if (def_.isKinematic) return;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        body->setActivationState(ISLAND_SLEEPING);
        return;
    }
    // The pending angular impulse goes too, or it could set the body spinning after it was put to
    // rest.
    velocity_ = angularVelocity_ = pendingAngularImpulse_ = Vector3::zero();
    sleeping_ = true;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* body = liveBody(entry_)) {
        body->activate(true);
        return;
    }
    sleeping_ = false;
}

bool Rigidbody::isSleeping() const {
    if (btRigidBody* body = liveBody(entry_)) return body->getActivationState() == ISLAND_SLEEPING;
    return sleeping_;
}

}  // namespace pool::engine
