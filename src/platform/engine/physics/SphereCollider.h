#pragma once
// A sphere: a ball, or a round trigger volume such as a pocket.

#include "Collider.h"

namespace pool::engine {

/// Settings of a sphere collider, for scene builders.
struct SphereColliderDef {
    float radius = 0.5f;  // local units; the largest of the object's scale factors applies
    Vector3 center;
    bool isTrigger = false;
    PhysicsMaterial material;
};

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(const SphereColliderDef& def = {});
    SphereCollider(const SphereCollider&) = default;

    /// Radius in local units.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Radius in world units (local radius times the largest scale factor).
    float worldRadius() const;

    ColliderGeometry geometry() const override;

  private:
    float radius_;
};

}  // namespace pool::engine
