/*
 * Carries activation through the object tree to the components. Attaching a component or
 * activating an object leads to wakeIfActive, which wakes each component at most once; later
 * activations only call onEnable. Deactivation calls onDisable on enabled, awoken components and
 * ends routines.
 */
#include "GameObject.h"

#include "Engine.h"
#include "Log.h"
#include "Scene.h"

namespace pool::engine {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t id)
    : scene_(&scene), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error("layer {} of '{}' is outside 0..31; kept {}", layer, name_, layer_);
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    // Taken before the flag changes: under an inactive parent both answers are false, so no
    // callbacks run.
    bool wasActive = activeInHierarchy();
    active_ = active;
    scene_->engine().componentListsChanged();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

void GameObject::propagateActivation(bool nowActive) {
    if (destroyed_) return;
    // Indexed, with the size read again each pass, because a callback may attach components and
    // reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (nowActive) {
            // A component that woke just now has already had its onEnable, so it must not get a
            // second.
            if (!wakeIfActive(c) && c.awoken_ && c.enabled_) c.onEnable();
        } else if (c.awoken_) {
            if (c.enabled_) c.onDisable();
            c.stopAllRoutines();
        }
    }
    // Walks a copy, since callbacks may reparent children. A child switched off itself stays
    // inactive either way.
    for (Transform* child : std::vector<Transform*>(transform_.children()))
        if (child->gameObject().active_) child->gameObject().propagateActivation(nowActive);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // The scheduler needs its clock and work counter before waking, as awake may already start
    // routines.
    component->scheduler_.setTime(&scene_->engine().time());
    component->scheduler_.setWorkCounter(scene_->engine().schedulerWorkCounter());
    components_.push_back(std::move(component));
    forgetLookups();
    scene_->engine().componentListsChanged();
    wakeIfActive(*components_.back());
}

// Wakes a component once (awake, then onEnable), when its object is active in a scene that is
// not being built. True if it woke now.
bool GameObject::wakeIfActive(Component& c) {
    if (c.awoken_ || c.destroyed_ || destroyed_ || scene_->building() || !activeInHierarchy()) return false;
    // Set before awake, so a nested activation cannot wake it twice.
    c.awoken_ = true;
    scene_->engine().componentListsChanged();
    c.awake();
    if (c.enabled_ && !c.destroyed_) c.onEnable();
    return true;
}

}  // namespace pool::engine
