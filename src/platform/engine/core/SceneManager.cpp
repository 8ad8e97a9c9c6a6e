/*
 * Keeps two scenes side by side, a replaceable active one and a persistent one, and answers
 * lookups and component lists from both. A load request is only recorded; applyPendingLoad later
 * tears down the active scene and runs the registered builder on a fresh one. Component lists are
 * cached against the engine's version counter, so whatever changes them must bump that counter.
 */
#include "SceneManager.h"

#include "Engine.h"
#include "Log.h"

namespace pool::engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(&engine),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(engine, "")) {}

SceneManager::~SceneManager() { unloadAll(); }

// Registering a name again replaces its builder.
void SceneManager::registerScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

// Checking the name here is what lets applyPendingLoad call builders_.at without a miss. A second
// request before the swap overwrites the first.
bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::error("scene '{}' is not registered; staying in '{}'", name, active_->name());
        return false;
    }
    pending_ = name;
    return true;
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root.scene() == persistent_.get()) return;
    root.scene().transferTo(root, *persistent_);
}

// The active scene wins when both hold a match.
GameObject* SceneManager::find(std::string_view name) const {
    if (GameObject* o = active_->find(name)) return o;
    return persistent_->find(name);
}

GameObject* SceneManager::findWithTag(std::string_view tag) const {
    if (GameObject* o = active_->findWithTag(tag)) return o;
    return persistent_->findWithTag(tag);
}

std::vector<GameObject*> SceneManager::findAllWithTag(std::string_view tag) const {
    auto found = active_->findAllWithTag(tag);
    auto more = persistent_->findAllWithTag(tag);
    found.insert(found.end(), more.begin(), more.end());
    return found;
}

// A rebuild makes a new vector instead of changing the old one, so a caller still walking an
// earlier list is not disturbed.
SceneManager::ComponentList SceneManager::cached(CachedList& cache,
                                                 std::vector<Component*> (SceneManager::*collect)() const) const {
    const std::uint64_t version = engine_->componentListsVersion();
    if (cache.version != version || !cache.list) {
        cache.list = std::make_shared<const std::vector<Component*>>((this->*collect)());
        cache.version = version;
    }
    return cache.list;
}

SceneManager::ComponentList SceneManager::sharedActiveComponents() const {
    return cached(activeCache_, &SceneManager::collectActiveComponents);
}

SceneManager::ComponentList SceneManager::sharedAwakeComponents() const {
    return cached(awakeCache_, &SceneManager::collectAwakeComponents);
}

std::vector<Component*> SceneManager::collectActiveComponents() const {
    auto found = persistent_->activeComponents();
    auto more = active_->activeComponents();
    found.insert(found.end(), more.begin(), more.end());
    return found;
}

// Walks the objects directly because Scene::activeComponents would leave out those on inactive
// objects.
std::vector<Component*> SceneManager::collectAwakeComponents() const {
    std::vector<Component*> found;
    for (const Scene* scene : {persistent_.get(), active_.get()})
        for (auto& o : scene->objects())
            for (auto& c : o->components())
                if (c->awoken_ && !c->destroyed_) found.push_back(c.get());
    return found;
}

void SceneManager::flushDestroyed() {
    persistent_->flushDestroyed();
    active_->flushDestroyed();
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    // The request is taken out before any scene code runs, so a load asked for during teardown or
    // building stays pending for the next call.
    std::string name = std::move(*pending_);
    pending_.reset();
    log::debug("loading scene '{}'", name);
    active_->destroyAll();
    active_ = std::make_unique<Scene>(*engine_, name);
    // The cached lists still point at components of the scene just destroyed.
    engine_->componentListsChanged();
    active_->beginBuild();
    builders_.at(name)(*active_);
    active_->endBuild();
    return true;
}

void SceneManager::unloadAll() {
    if (active_) active_->destroyAll();
    if (persistent_) persistent_->destroyAll();
}

}  // namespace pool::engine
