#pragma once
// The shape of a scene object for physics. A solid collider collides; a trigger volume only reports
// what enters and leaves it. On an object with a Rigidbody the first solid collider is the body's
// shape and its triggers move with it; a collider on an object without one is static.

#include "PhysicsMaterial.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Vector3.h"

namespace pool::engine {

class Rigidbody;
namespace detail {
class BulletWorld;
struct ObjectEntry;
}  // namespace detail

/// The shape a collider stands for, in the object's local units (the object's scale applies on top).
struct ColliderGeometry {
    enum class Kind { Sphere, Box };
    Kind kind = Kind::Sphere;
    float radius = 0.5f;    // sphere
    Vector3 size{1, 1, 1};  // box: full lengths along its axes
    Vector3 center;         // offset from the object's origin
};

class Collider : public Component {
  public:
    Collider(const Collider& other);  // the settings; the copy joins the world when it wakes
    ~Collider() override;

    /// A trigger volume reports enter and exit but does not collide.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in local units.
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    /// How this collider bounces and rubs.
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& material);

    /// The Rigidbody on the same object when it is active and enabled; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// The shape to build, in local units.
    virtual ColliderGeometry geometry() const = 0;

    void onEnable() override;
    void onDisable() override;

  protected:
    Collider(bool trigger, Vector3 center, const PhysicsMaterial& material);
    /// Rebuilds this collider in the world before the next step or query.
    void markChanged();

  private:
    friend class detail::BulletWorld;
    void leaveWorld();

    detail::BulletWorld* bullet_ = nullptr;  // set while the component is in a world
    detail::ObjectEntry* entry_ = nullptr;
    bool trigger_ = false;
    Vector3 center_;
    PhysicsMaterial material_;
};

}  // namespace pool::engine
