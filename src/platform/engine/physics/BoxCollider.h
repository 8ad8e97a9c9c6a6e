#pragma once
// A box: a cushion, a table edge, or a box-shaped trigger volume.

#include "Collider.h"

namespace pool::engine {

/// Settings of a box collider, for scene builders.
struct BoxColliderDef {
    Vector3 size{1, 1, 1};  // full lengths in local units; the object's scale applies
    Vector3 center;
    bool isTrigger = false;
    PhysicsMaterial material;
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const BoxColliderDef& def = {});
    BoxCollider(const BoxCollider&) = default;

    /// Full lengths along the box's axes, in local units.
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    ColliderGeometry geometry() const override;

  private:
    Vector3 size_;
};

}  // namespace pool::engine
