#pragma once
// A behaviour attached to a scene object. The engine calls its life-cycle methods:
//   awake        when its object first becomes active in a scene
//   start        before its first update
//   fixedUpdate  every fixed step, before the physics step
//   update, lateUpdate  every frame
//   onDestroy    when it or its object is destroyed (at the end of the frame)
// plus contact, trigger, pointer and pause callbacks. Delayed calls and routines belong to the
// component and end with it.

#include "Events.h"
#include "Routine.h"
#include "Scheduler.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace pool::engine {

class Engine;
class GameObject;
class Scene;
class Time;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component& other);  // copies the settings, not the owner, routines or calls
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Life cycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults do nothing but note that this kind of component has no such step, so the
    // frame loop stops calling it (a scene holds hundreds of components, a few of which step).
    virtual void fixedUpdate() { idleSteps_ |= kIdleFixedUpdate; }
    virtual void update() { idleSteps_ |= kIdleUpdate; }
    virtual void lateUpdate() { idleSteps_ |= kIdleLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    /// true when the application loses focus or is minimised, false when it comes back.
    virtual void onApplicationPause(bool /*paused*/) {}

    // Physics, delivered after the step, once per new touch.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Pointer, on UI elements and on colliders under the pointer.
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}

    // Routines and delayed calls.
    /// Runs the routine at once up to its first wait; it ends with this component at the latest.
    RoutineId startRoutine(Routine routine);
    /// Ends one routine of this component.
    void stopRoutine(RoutineId id) { scheduler_.stop(id); }
    /// Ends every routine of this component.
    void stopAllRoutines() { scheduler_.stopAll(); }

    /// Calls this->method() after `seconds` of game time.
    template <typename T>
    void invoke(void (T::*method)(), float seconds) {
        scheduler_.invoke(methodKey(method), boundCall(method), seconds);
    }
    /// Calls this->method() after `seconds`, then every `repeatSeconds`.
    template <typename T>
    void invokeRepeating(void (T::*method)(), float seconds, float repeatSeconds) {
        scheduler_.invoke(methodKey(method), boundCall(method), seconds, repeatSeconds);
    }
    /// Drops the pending calls of that method.
    template <typename T>
    void cancelInvoke(void (T::*method)()) {
        scheduler_.cancel(methodKey(method));
    }
    /// Whether a call of that method is pending.
    template <typename T>
    bool isInvoking(void (T::*method)()) const {
        return scheduler_.isPending(methodKey(method));
    }
    /// Drops every pending call of this component.
    void cancelInvoke() { scheduler_.cancelAll(); }
    /// Whether any call of this component is pending.
    bool isInvoking() const { return scheduler_.anyPending(); }

    // Shortcuts the game code uses everywhere.
    template <typename T>
    T* getComponent() const;
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;

    /// A copy of this component for a copied object; set by GameObject::addComponent.
    std::unique_ptr<Component> clone() const { return cloner_ ? cloner_(*this) : nullptr; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class SceneManager;

    template <typename T>
    static std::string methodKey(void (T::*method)()) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return key;
    }
    template <typename T>
    std::function<void()> boundCall(void (T::*method)()) {
        T* self = static_cast<T*>(this);
        return [self, method] { (self->*method)(); };
    }

    // Bits of idleSteps_: the step the component's class leaves to the default.
    static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;

    GameObject* owner_ = nullptr;
    Scheduler scheduler_;
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    std::uint8_t idleSteps_ = 0;
};

}  // namespace pool::engine

// Component's templates need the whole GameObject; either header brings in both.
#include "GameObject.h"
