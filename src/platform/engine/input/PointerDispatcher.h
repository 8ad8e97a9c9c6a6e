#pragma once
// Sends pointer events to scene objects: down to the top-most object under the pointer (UI first,
// then the world through the camera); drag and up to whoever got the down; click on an up over
// the object that got the down; enter and exit as the object under the pointer changes.
// Every enabled component of the receiving object gets the event.

#include "platform/engine/core/Events.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pool::engine {

class Component;
class Engine;
class GameObject;
class PointerRaycaster;

class PointerDispatcher {
  public:
    explicit PointerDispatcher(Engine& engine) : engine_(&engine) {}

    /// Adds a layer to ask; higher priority first (the UI uses 100, the world 0).
    void addRaycaster(PointerRaycaster& raycaster, int priority);
    void removeRaycaster(PointerRaycaster& raycaster);
    /// How screen pixels become world points for PointerEvent::worldPosition (the main camera).
    void setScreenToWorld(std::function<Vector3(Vector3)> toWorld) { toWorld_ = std::move(toWorld); }
    /// Called with the object that got each down (or null), before it gets the event.
    void addPressListener(std::function<void(GameObject*)> listener) {
        pressListeners_.push_back(std::move(listener));
    }
    /// A drag handed to an ancestor starts after this many pixels from the press (10 by default).
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    /// The object that would take a press at this pixel, or null.
    GameObject* objectAt(Vector3 screenPixel) const;
    /// The object that got the current press, while the pointer is down; else null.
    GameObject* pressed() const;
    /// The object under the pointer as of the last frame's end.
    GameObject* hovered() const;

    // Input-system side, in event order.
    void pointerDown(Vector3 position);
    void pointerMoved(Vector3 position);
    void pointerUp(Vector3 position);
    /// Ends the press where the pointer is without a click (the window lost the focus).
    void cancelPress();
    /// After the frame's events: sends the drag of this frame and updates enter and exit.
    void endOfEvents(bool pointerPresent);

  private:
    struct Hit {
        GameObject* object = nullptr;
        PointerRaycaster* raycaster = nullptr;
    };
    /// A handle that is checked before use: objects die at the end of a frame.
    struct ObjectRef {
        GameObject* object = nullptr;
        std::uint64_t id = 0;
    };
    struct Layer {
        PointerRaycaster* raycaster;
        int priority;
    };

    Hit hitAt(Vector3 screenPixel) const;
    ObjectRef refTo(GameObject* object) const;
    GameObject* resolve(const ObjectRef& ref) const;
    PointerEvent eventAt(Vector3 position) const;
    void deliver(const ObjectRef& target, void (Component::*handler)(const PointerEvent&),
                 const PointerEvent& event);
    void flushDrag();
    void release(Vector3 position, bool mayClick);
    void updateHover(bool pointerPresent);

    Engine* engine_;
    std::vector<Layer> layers_;
    std::function<Vector3(Vector3)> toWorld_;
    std::vector<std::function<void(GameObject*)>> pressListeners_;
    float dragThreshold_ = 10;

    Vector3 position_;
    Vector3 pressPosition_;
    Vector3 lastDragPosition_;
    bool held_ = false;
    bool dragPending_ = false;
    bool draggingAncestor_ = false;
    bool eligibleForClick_ = false;
    ObjectRef pressTarget_;
    ObjectRef dragTarget_;
    ObjectRef hovered_;
};

}  // namespace pool::engine
