/*
 * Owns the objects of a scene and takes them from creation through waking to destruction. During a
 * build or a copy, building_ holds back waking until the whole tree exists; endBuild or wakeTree
 * then wakes it. Destruction has two phases: destroy only sets flags, which hide things from the
 * searches here, and flushDestroyed later runs the callbacks and frees the memory. Code that
 * changes which components exist or are active calls componentListsChanged on the engine. Objects
 * sit behind unique_ptrs, so their addresses survive growth of objects_ and a move to another
 * scene.
 */
#include "Scene.h"

#include "Engine.h"
#include "Log.h"

#include <algorithm>

namespace pool::engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Done explicitly so that onDestroy callbacks run while the scene's members still exist. The
// engine must still be alive, since destroying objects calls into it.
Scene::~Scene() { destroyAll(); }

GameObject& Scene::adopt(std::unique_ptr<GameObject> object) {
    objects_.push_back(std::move(object));
    engine_->componentListsChanged();
    return *objects_.back();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    GameObject& object = adopt(std::make_unique<GameObject>(*this, std::move(name), engine_->nextObjectId()));
    if (parent) object.transform().setParent(parent, false);
    return object;
}

// Fills an object that createObject has already named and placed: first its settings and local
// transform, then its components, then the same for each child.
void Scene::copyChildren(const GameObject& original, GameObject& copy) {
    copy.setTag(original.tag());
    copy.layer_ = original.layer_;
    // Written straight to the field, so the copy takes over the flag without going through
    // setActive.
    copy.active_ = original.active_;
    engine_->componentListsChanged();
    copy.transform().setLocalPosition(original.transform().localPosition());
    copy.transform().setLocalRotation(original.transform().localRotation());
    copy.transform().setLocalScale(original.transform().localScale());
    for (const auto& component : original.components()) {
        if (component->destroyed_) continue;
        auto clone = component->clone();
        if (!clone) {
            log::error("component of '{}' cannot be copied; the copy goes without it", original.name());
            continue;
        }
        clone->cloner_ = component->cloner_;  // so that a copy can be copied again
        copy.attach(std::move(clone));
    }
    for (Transform* child : original.transform().children()) {
        GameObject& childCopy = createObject(child->gameObject().name(), &copy.transform());
        copyChildren(child->gameObject(), childCopy);
    }
}

GameObject& Scene::instantiate(const GameObject& original, std::optional<Vector3> position,
                               std::optional<Quaternion> rotation, Transform* parent) {
    // Saved because a copy may be made inside a build or another copy. In that case the flag stays
    // true and the outer step does the waking.
    bool wasBuilding = building_;
    building_ = true;  // wake the copy only once all of it exists
    GameObject& copy = createObject(original.name(), parent);
    copyChildren(original, copy);
    // Must follow copyChildren, which writes the original's local position and rotation into the
    // copy.
    if (position) copy.transform().setPosition(*position);
    if (rotation) copy.transform().setRotation(*rotation);
    building_ = wasBuilding;
    if (!building_) wakeTree(copy);
    return copy;
}

void Scene::wakeTree(GameObject& root) {
    if (root.destroyed_ || !root.activeInHierarchy()) return;
    // By index, because an awake() may add components and make the vector reallocate.
    for (std::size_t i = 0; i < root.components_.size(); ++i) root.wakeIfActive(*root.components_[i]);
    // Walks a copy of the child list, since an awake() may add or move children. An inactive child
    // ends the descent into its branch.
    for (Transform* child : std::vector<Transform*>(root.transform().children())) wakeTree(child->gameObject());
}

void Scene::endBuild() {
    // Cleared first, so that an instantiate() called from an awake() below wakes its own copy.
    building_ = false;
    // Creation order; objects made by awake() wake as they are made and are not in this list.
    // The list is taken first: an awake() may move its object to the persistent scene, which
    // takes it out of objects_.
    std::vector<GameObject*> built;
    built.reserve(objects_.size());
    for (auto& object : objects_) built.push_back(object.get());
    for (GameObject* object : built) {
        // Tested at each object's turn, because an earlier awake() may have destroyed or
        // deactivated it.
        if (object->destroyed_ || !object->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < object->components_.size(); ++k) object->wakeIfActive(*object->components_[k]);
    }
}

// Flags the object, its components and its whole subtree, but frees nothing, so pointers stay
// valid until flushDestroyed.
void Scene::markDestroyed(GameObject& object) {
    object.destroyed_ = true;
    engine_->componentListsChanged();
    for (auto& c : object.components_) c->destroyed_ = true;
    object.forgetLookups();
    for (Transform* child : object.transform().children()) markDestroyed(child->gameObject());
}

void Scene::destroy(GameObject& object) {
    if (object.destroyed_) return;
    markDestroyed(object);
    pendingDestroy_ = true;
}

void Scene::destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    engine_->componentListsChanged();
    if (component.owner_) component.owner_->forgetLookups();
    // Listed separately because the owner lives on, and flushDestroyed would not find the
    // component by looking for destroyed objects.
    destroyedComponents_.push_back(&component);
    pendingDestroy_ = true;
}

// A plain name matches at any depth, in the order of objects_. For "Table/Cue" a root object named
// Table is sought, and "Cue" is then looked up from its transform. A candidate that fails the path
// or the active test does not end the search; a later object of the same name may still match.
GameObject* Scene::findByName(std::string_view name, bool includeInactive) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->name() != head) continue;
        GameObject* candidate = o.get();
        if (slash != std::string_view::npos) {
            if (o->transform().parent()) continue;  // a path starts at a root object
            Transform* t = o->transform().find(name.substr(slash + 1));
            if (!t) continue;
            candidate = &t->gameObject();
        }
        if (includeInactive || candidate->activeInHierarchy()) return candidate;
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view name) const { return findByName(name, false); }

GameObject* Scene::findIncludingInactive(std::string_view name) const { return findByName(name, true); }

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->compareTag(tag) && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->compareTag(tag) && o->activeInHierarchy()) found.push_back(o.get());
    return found;
}

bool Scene::contains(const GameObject& object) const {
    return std::any_of(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
}

// Returns a snapshot in object order, then component order. The pointers last only until the
// components are freed.
std::vector<Component*> Scene::activeComponents() const {
    std::vector<Component*> found;
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (c->awoken_ && c->enabled_ && !c->destroyed_) found.push_back(c.get());
    }
    return found;
}

void Scene::runOnDestroy(GameObject& object) {
    bool active = object.activeInHierarchy();
    for (auto& c : object.components_) {
        // A component that never woke gets neither onDisable nor onDestroy.
        if (!c->awoken_) continue;
        if (active && c->enabled_) c->onDisable();
        c->onDestroy();
        c->stopAllRoutines();
        c->cancelInvoke();
    }
}

bool Scene::flushDestroyed() {
    bool any = false;
    // onDestroy may destroy more; keep going until nothing is left marked.
    while (pendingDestroy_) {
        pendingDestroy_ = false;
        any = true;
        engine_->componentListsChanged();
        std::vector<Component*> components;
        // Empties the member list first, so a component destroyed by a callback is not added to
        // the list being walked.
        components.swap(destroyedComponents_);
        for (Component* c : components) {
            if (c->owner_->destroyed_) continue;  // goes with its object below
            if (c->awoken_) {
                if (c->enabled_ && c->owner_->activeInHierarchy()) c->onDisable();
                c->onDestroy();
            }
            // Callbacks may have asked for components again and refilled the lookups, so they are
            // cleared just before the component is freed.
            c->owner_->forgetLookups();
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
        }
        std::vector<GameObject*> doomed;
        for (auto& o : objects_)
            if (o->destroyed_) doomed.push_back(o.get());
        // Callbacks run for the collected objects before they are detached or freed, so
        // activeInHierarchy still sees their parents and they can still reach each other.
        for (GameObject* o : doomed) runOnDestroy(*o);
        // Unlinks the objects from their parents before the memory goes, so a surviving parent
        // does not keep a child that no longer exists.
        for (GameObject* o : doomed) o->transform().setParent(nullptr, false);
        std::erase_if(objects_, [](auto& o) { return o->destroyed_; });
    }
    return any;
}

void Scene::destroyAll() {
    for (auto& o : objects_) markDestroyed(*o);
    // Stays false for an empty scene, where flushDestroyed then returns at once.
    pendingDestroy_ = !objects_.empty() || !destroyedComponents_.empty();
    flushDestroyed();
}

// Moves root and everything below it to the other scene without destroying or waking anything.
// Does nothing if root belongs elsewhere or is already there.
void Scene::transferTo(GameObject& root, Scene& other) {
    if (root.scene_ != this || &other == this) return;
    engine_->componentListsChanged();
    // The old parent stays behind in this scene, so the link to it is cut first.
    root.transform().setParent(nullptr, true);
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        // Taking from the back visits parents before their children, but the last child first: a
        // root with children A and B gives root, B, A. The other scene receives them in that
        // order.
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    for (GameObject* o : tree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        o->scene_ = &other;
        // Only ownership moves; the object keeps its address, so Transform links and component
        // pointers remain valid. The emptied slot is then erased.
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

}  // namespace pool::engine
