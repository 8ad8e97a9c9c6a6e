/*
 * Holds a collider's settings and carries changes to them into the Bullet world. Enabling
 * registers the collider with the engine's PhysicsWorld; disabling or destroying it takes it out.
 * The setters store the new value first and then call markChanged, which does nothing while the
 * collider is in no world.
 */
#include "Collider.h"

#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "internal/BulletWorld.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::engine {

Collider::Collider(bool trigger, Vector3 center, const PhysicsMaterial& material)
    : trigger_(trigger), center_(center), material_(material) {}

// bullet_ and entry_ are not copied and stay null, so the copy does not pass for a member of the
// original's world.
Collider::Collider(const Collider& other)
    : Component(other), trigger_(other.trigger_), center_(other.center_), material_(other.material_) {}

Collider::~Collider() {
    leaveWorld();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    markChanged();
}

void Collider::setCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    markChanged();
}

void Collider::setMaterial(const PhysicsMaterial& material) {
    if (material == material_) return;
    material_ = material;
    markChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rigidbody = gameObject().getComponent<Rigidbody>();
    return rigidbody && rigidbody->isActiveAndEnabled() ? rigidbody : nullptr;
}

void Collider::markChanged() {
    if (bullet_ && entry_) bullet_->markChanged(*entry_);
}

void Collider::onEnable() {
    // Already in a world: a second add is skipped.
    if (bullet_) return;
    PhysicsWorld* world = engine().system<PhysicsWorld>();
    if (!world) {
        log::error("'{}' has a collider but the engine has no PhysicsWorld; it takes no part in physics",
                   gameObject().name());
        return;
    }
    world->bullet().add(*this);
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::leaveWorld() {
    if (bullet_) bullet_->remove(*this);
}

}  // namespace pool::engine
