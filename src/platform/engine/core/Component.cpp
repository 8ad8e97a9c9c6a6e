/*
 * Reaches the transform, scene, engine and time through the owner, so those calls need a component
 * that is attached to an object.
 */
#include "Component.h"

#include "Engine.h"
#include "Scene.h"

namespace pool::engine {

Component::Component(const Component& other) : enabled_(other.enabled_) {}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new version makes the frame loop ask again before each call, so a component disabled in
    // mid-frame gets no further update.
    if (owner_) engine().componentListsChanged();
    // Before the component wakes only the flag changes; wakeIfActive() reads it later to decide on
    // onEnable().
    if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        onEnable();
    } else {
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine routine) { return scheduler_.start(std::move(routine)); }

GameObject* Component::find(std::string_view name) const { return engine().scenes().find(name); }

GameObject* Component::findWithTag(std::string_view tag) const { return engine().scenes().findWithTag(tag); }

}  // namespace pool::engine
