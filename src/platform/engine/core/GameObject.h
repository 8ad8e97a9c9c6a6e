/*
 * Keeps components behind unique_ptrs and finds them by C++ type with dynamic_cast, so T may be a
 * concrete component, a base class or an interface. addComponent builds a component, records how
 * to copy it and hands it to attach. getComponent stores its answers in lookups_, which must be
 * cleared when the set of live components changes. The searches through children and parents
 * follow the Transform links and ask one object after another. Scene is a friend because it marks
 * objects destroyed, moves them between scenes and frees them; the searches here skip components
 * already marked.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components. Owned by its scene.

#include "Component.h"
#include "Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pool::engine {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name, std::uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    // Scene::findByName splits its argument at the first '/', so a name containing '/' cannot
    // match the first part of a path.
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    /// Activating wakes components that never woke; deactivating stops their routines.
    void setActive(bool active);
    /// Marked by Scene::destroy; the object goes away at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    template <typename T, typename... Args>
    T& addComponent(Args&&... args);
    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    /// This object's component, or the first one found depth-first among its children.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    bool wakeIfActive(Component& component);
    void propagateActivation(bool nowActive);
    /// After a component joins or is destroyed: the remembered lookups may be wrong.
    void forgetLookups() { lookups_.clear(); }

    // A pointer rather than a reference, because Scene::transferTo points it at another scene.
    Scene* scene_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    Transform transform_;
    // Held by pointer, so references returned by addComponent stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
    // getComponent's answers by type (null included): the frame loop and the game ask the same
    // objects for the same components every frame, and each search casts every component.
    mutable std::vector<std::pair<const std::type_info*, void*>> lookups_;
};

template <typename T, typename... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // The lambda remembers the concrete T, which Scene needs when it copies a component it knows
    // only as Component. The static_cast holds as long as cloner_ is called with a T. A type
    // without a copy constructor gets no cloner here.
    if constexpr (std::is_copy_constructible_v<T>) {
        component->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    // Taken before the move, which leaves component null.
    T& ref = *component;
    attach(std::move(component));
    return ref;
}

template <typename T>
T* GameObject::getComponent() const {
    // The key is the exact T asked for, so the stored void* is cast back to the type it came from.
    // Asking for a base and for its derived class makes two entries, even if both find the same
    // component.
    const std::type_info* type = &typeid(T);
    for (const auto& [known, found] : lookups_)
        if (known == type) return static_cast<T*>(found);
    T* result = nullptr;
    for (auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) {
            result = typed;
            break;
        }
    // Even this const call may grow lookups_, so calls on one object must not overlap across
    // threads.
    lookups_.emplace_back(type, result);
    return result;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> found;
    // Searches afresh on each call and leaves lookups_ alone; the result follows the order of
    // components_.
    for (auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) found.push_back(typed);
    return found;
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // Checked before the object's own components, so an inactive start gives null even if it holds
    // a match itself.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    // A match deep under the first child wins over one directly on the second child.
    for (Transform* child : transform_.children())
        if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) return found;
    found = getComponents<T>();
    for (Transform* child : transform_.children()) {
        auto more = child->gameObject().getComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

template <typename T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <typename T>
T* GameObject::getComponentInParent() const {
    // Starts at this object and ignores the active state, so a component on an inactive parent is
    // found too.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject().getComponent<T>()) return found;
    return nullptr;
}

}  // namespace pool::engine
