#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include "Quaternion.h"
#include "Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pool::engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);

    Vector3 position() const;
    Quaternion rotation() const;
    /// World scale, ignoring rotation (good enough for the axis-aligned scenes of the game).
    Vector3 lossyScale() const;
    void setPosition(Vector3 world);
    void setRotation(Quaternion world);

    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }
    /// Turns by Euler angles in degrees about the object's own axes.
    void rotate(Vector3 degrees) { setLocalRotation(localRotation_ * Quaternion::euler(degrees)); }
    void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    /// Keeps the world position, rotation and scale when worldPositionStays.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    /// A direct child by name, or a path "a/b/c" through children; null if none.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    /// Grows whenever this transform or an ancestor changes, so physics can tell a teleport.
    std::uint64_t version() const;

private:
    void detachFromParent();
    void touch() { ++version_; }

    GameObject* owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 0;
};

}  // namespace pool::engine
