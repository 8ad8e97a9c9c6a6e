/*
 * Turns a frame's pointer events into calls on the components of scene objects. A press asks the
 * layers for an object and remembers it along with the object that takes its drags. Moves only
 * record a position; flushDrag later sends them as one drag, before a new press, on release or at
 * the end of the events. Targets are kept as pointer and id and looked up again at each delivery,
 * since handlers may change the scene in between.
 */
#include "PointerDispatcher.h"

#include "PointerRaycaster.h"
#include "platform/engine/core/Engine.h"

#include <algorithm>

namespace pool::engine {

void PointerDispatcher::addRaycaster(PointerRaycaster& raycaster, int priority) {
    // Adding a raycaster again moves it to the new priority instead of listing it twice.
    removeRaycaster(raycaster);
    // Inserts before the first lower priority, so equal priorities keep the order they were added
    // in: 50 goes between 100 and 0, a second 0 goes last.
    auto at =
        std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.priority < priority; });
    layers_.insert(at, Layer{&raycaster, priority});
}

void PointerDispatcher::removeRaycaster(PointerRaycaster& raycaster) {
    std::erase_if(layers_, [&](const Layer& l) { return l.raycaster == &raycaster; });
}

PointerDispatcher::Hit PointerDispatcher::hitAt(Vector3 screenPixel) const {
    for (const Layer& layer : layers_)
        if (GameObject* object = layer.raycaster->objectAt(screenPixel)) return {object, layer.raycaster};
    return {};
}

GameObject* PointerDispatcher::objectAt(Vector3 screenPixel) const {
    return hitAt(screenPixel).object;
}

GameObject* PointerDispatcher::pressed() const {
    return held_ ? resolve(pressTarget_) : nullptr;
}

GameObject* PointerDispatcher::hovered() const {
    return resolve(hovered_);
}

PointerDispatcher::ObjectRef PointerDispatcher::refTo(GameObject* object) const {
    return object ? ObjectRef{object, object->id()} : ObjectRef{};
}

GameObject* PointerDispatcher::resolve(const ObjectRef& ref) const {
    if (!ref.object) return nullptr;
    SceneManager& scenes = engine_->scenes();
    bool alive = scenes.activeScene().contains(*ref.object) || scenes.persistentScene().contains(*ref.object);
    // The id is read only once a scene contains the pointer; it tells the old object from a new
    // one that reuses its address.
    return alive && ref.object->id() == ref.id ? ref.object : nullptr;
}

PointerEvent PointerDispatcher::eventAt(Vector3 position) const {
    PointerEvent e;
    e.position = position;
    e.pressPosition = pressPosition_;
    if (toWorld_) {
        e.worldPosition = toWorld_(position);
        e.worldPosition.z = 0;
    }
    return e;
}

void PointerDispatcher::deliver(const ObjectRef& target, void (Component::*handler)(const PointerEvent&),
                                const PointerEvent& event) {
    GameObject* object = resolve(target);
    if (!object || !object->activeInHierarchy()) return;
    // A copy: handlers may add components. Each is checked just before its call, since an earlier
    // handler may have turned it off or destroyed it.
    for (Component* c : object->getComponents<Component>())
        if (c->isActiveAndEnabled()) (c->*handler)(event);
}

void PointerDispatcher::pointerDown(Vector3 position) {
    flushDrag();
    position_ = lastDragPosition_ = pressPosition_ = position;
    Hit hit = hitAt(position);
    held_ = true;
    eligibleForClick_ = true;
    draggingAncestor_ = false;
    dragPending_ = false;
    pressTarget_ = refTo(hit.object);
    dragTarget_ = refTo(hit.object && hit.raycaster ? hit.raycaster->dragReceiver(*hit.object) : hit.object);
    // Looping over a copy lets a listener add another listener. The target is looked up again
    // afterwards, in case a listener removed it.
    for (auto& listener : std::vector(pressListeners_)) listener(hit.object);
    deliver(pressTarget_, &Component::onPointerDown, eventAt(position));
}

void PointerDispatcher::pointerMoved(Vector3 position) {
    position_ = position;
    if (held_) dragPending_ = true;
}

void PointerDispatcher::flushDrag() {
    if (!held_ || !dragPending_) return;
    dragPending_ = false;
    // An object that takes its own drags gets them from the first pixel and can still be clicked;
    // only a handover to another object waits for the threshold.
    bool ownDrag = dragTarget_.object == pressTarget_.object;
    if (!ownDrag && !draggingAncestor_) {
        // Returning here leaves lastDragPosition_ at the press, so no distance is lost: with a
        // threshold of 10, a press at x 100 moved to 106 sends nothing, and a later move to 112
        // sends a delta of 12.
        if (Vector3::distance(position_, pressPosition_) < dragThreshold_) return;
        // An ancestor (a scroll view) takes the drag over: the press no longer counts as a click.
        draggingAncestor_ = true;
        eligibleForClick_ = false;
    }
    PointerEvent e = eventAt(position_);
    e.delta = position_ - lastDragPosition_;
    lastDragPosition_ = position_;
    deliver(ownDrag ? pressTarget_ : dragTarget_, &Component::onPointerDrag, e);
}

void PointerDispatcher::pointerUp(Vector3 position) {
    release(position, true);
}

void PointerDispatcher::cancelPress() {
    release(position_, false);
}

void PointerDispatcher::release(Vector3 position, bool mayClick) {
    position_ = position;
    if (!held_) return;
    // A release away from the last drag point counts as a move, so the final stretch is dragged
    // before the up.
    if (position != lastDragPosition_) dragPending_ = true;
    flushDrag();
    // Cleared only after the flush, which does nothing once held_ is false.
    held_ = false;
    PointerEvent e = eventAt(position);
    e.delta = position - lastDragPosition_;
    deliver(pressTarget_, &Component::onPointerUp, e);
    if (draggingAncestor_) deliver(dragTarget_, &Component::onPointerUp, e);
    // Looked up after the up handlers have run, so an object they removed gets no click.
    GameObject* pressedObject = resolve(pressTarget_);
    if (mayClick && eligibleForClick_ && pressedObject && objectAt(position) == pressedObject)
        deliver(pressTarget_, &Component::onPointerClick, e);
    pressTarget_ = dragTarget_ = {};
}

void PointerDispatcher::endOfEvents(bool pointerPresent) {
    flushDrag();
    updateHover(pointerPresent);
}

void PointerDispatcher::updateHover(bool pointerPresent) {
    GameObject* now = pointerPresent ? objectAt(position_) : nullptr;
    // A hovered object that has died resolves to null, so it gets no exit and the new object still
    // gets its enter.
    GameObject* before = resolve(hovered_);
    if (now == before) return;
    PointerEvent e = eventAt(position_);
    if (before) deliver(hovered_, &Component::onPointerExit, e);
    hovered_ = refTo(now);
    if (now) deliver(hovered_, &Component::onPointerEnter, e);
}

}  // namespace pool::engine
