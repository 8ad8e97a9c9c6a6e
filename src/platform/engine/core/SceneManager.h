#pragma once
// Scenes registered by name with a builder; one active scene at a time, plus the scene of the
// objects that survive every scene change.

#include "Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pool::engine {

class Engine;

class SceneManager {
public:
    /// Creates the scene's objects and components and sets their fields.
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void registerScene(std::string name, Builder builder);
    bool hasScene(const std::string& name) const { return builders_.count(name) != 0; }

    /// Asks for the scene; it replaces the active one at the end of this frame (or before the
    /// first frame). False, with a log line, for a name never registered.
    bool loadScene(const std::string& name);
    bool loadPending() const { return pending_.has_value(); }
    /// The scene asked for in this frame, if any.
    const std::optional<std::string>& pendingLoad() const { return pending_; }

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    /// The objects that survive scene changes live here.
    Scene& persistentScene() { return *persistent_; }
    const Scene& persistentScene() const { return *persistent_; }
    /// Moves the object's root, with its children, to the persistent scene.
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;

    // Frame-loop side.
    /// A list of components, shared by everyone who asks until something changes it.
    using ComponentList = std::shared_ptr<const std::vector<Component*>>;
    std::vector<Component*> activeComponents() const { return *sharedActiveComponents(); }
    /// Every awake component not yet destroyed, active or not (their delayed calls still run).
    std::vector<Component*> awakeComponents() const { return *sharedAwakeComponents(); }
    /// The same lists, built again only after Engine::componentListsChanged (the frame loop asks
    /// for them several times a frame; the scene seldom changes in between).
    ComponentList sharedActiveComponents() const;
    ComponentList sharedAwakeComponents() const;
    void flushDestroyed();
    /// Swaps in the requested scene, if any; true if it did.
    bool applyPendingLoad();
    void unloadAll();

private:
    struct CachedList {
        std::uint64_t version = 0;  // the engine's list version it was built at; 0: never
        ComponentList list;
    };
    std::vector<Component*> collectActiveComponents() const;
    std::vector<Component*> collectAwakeComponents() const;
    ComponentList cached(CachedList& cache, std::vector<Component*> (SceneManager::*collect)() const) const;

    Engine* engine_;
    mutable CachedList activeCache_;
    mutable CachedList awakeCache_;
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::optional<std::string> pending_;
};

}  // namespace pool::engine
