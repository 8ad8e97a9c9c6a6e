#pragma once
// A scene owns its objects. Objects are created, copied from templates and destroyed here;
// destruction happens at the end of the frame.

#include "GameObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pool::engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    /// A new active object at the origin, under `parent` if given.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// A copy of `original` and its children with copies of their components, awake at once.
    GameObject& instantiate(const GameObject& original, std::optional<Vector3> position = std::nullopt,
                            std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);
    /// Marks the object and its children; they receive nothing after this frame.
    void destroy(GameObject& object);
    void destroy(Component& component);

    /// The first active object with that name, or a path "root/child".
    GameObject* find(std::string_view name) const;
    /// Like find, but also among inactive objects.
    GameObject* findIncludingInactive(std::string_view name) const;
    /// The first active object with that tag, or null.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object with that tag, in creation order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;

    /// Every object, in creation order, those marked for destruction included.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// Whether the object still lives in this scene (until the end of the frame that destroys it).
    bool contains(const GameObject& object) const;

    /// While building, components wake together when endBuild runs (so builders can wire fields first).
    void beginBuild() { building_ = true; }
    void endBuild();
    bool building() const { return building_; }

    // Frame-loop side.
    /// Every component of an active object that is enabled and awake, in creation order.
    std::vector<Component*> activeComponents() const;
    /// Runs onDestroy and frees what was destroyed this frame; true if anything was.
    bool flushDestroyed();
    /// Destroys every object (scene unload).
    void destroyAll();
    /// Moves a root object (with its children) out of this scene into another.
    void transferTo(GameObject& root, Scene& other);

private:
    friend class GameObject;
    GameObject& adopt(std::unique_ptr<GameObject> object);
    GameObject* findByName(std::string_view name, bool includeInactive) const;
    void copyChildren(const GameObject& original, GameObject& copy);
    void wakeTree(GameObject& root);
    void markDestroyed(GameObject& object);
    void runOnDestroy(GameObject& object);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> destroyedComponents_;
    bool building_ = false;
    bool pendingDestroy_ = false;
};

}  // namespace pool::engine
