/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain. World setters convert into the parent's space and go through the local setters,
 * which bump the version. Parent and child pointers must always agree, and setParent is where they
 * are linked.
 */
#include "Transform.h"

#include "Engine.h"
#include "GameObject.h"
#include "Log.h"
#include "Scene.h"

#include <algorithm>

namespace pool::engine {

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(Quaternion q) {
    // Normalised on each write so rounding does not build up as rotate() multiplies onto the
    // stored value.
    localRotation_ = q.normalized();
    touch();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    touch();
}

// Scale, then rotation, then offset, then the same for each ancestor. With scale 2, no rotation
// and position (5, 0, 0), local (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::transformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint in reverse, outermost ancestor first. An axis with zero scale has no
// inverse and gives 0.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vector3 unrotated = localRotation_.inverse() * (p - localPosition_);
    auto safeDivide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
            safeDivide(unrotated.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vector3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quaternion world) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make every walk up the parents endless.
    if (parent == this || (parent && parent->isChildOf(*this))) {
        log::error("'{}' cannot be put under itself or its own child '{}'; its parent stays",
                   gameObject().name(), parent->gameObject().name());
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    gameObject().scene().engine().componentListsChanged();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safeDivide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        setLocalScale({safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)});
    }
    // Needed when the local values are kept: the world pose may still have changed with the
    // parent.
    touch();
}

Transform* Transform::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A dead end below one child does not end the search, since a later sibling may share the
        // name.
        if (Transform* found = c->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Summing up the chain lets a parent's move show in its descendants without visiting them. Own 3
// and parent 2 give 5, then 6 once the parent moves.
std::uint64_t Transform::version() const { return version_ + (parent_ ? parent_->version() : 0); }

}  // namespace pool::engine
