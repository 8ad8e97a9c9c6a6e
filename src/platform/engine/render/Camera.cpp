/*
 * Converts between screen pixels and world units without perspective, and picks the camera to draw
 * with. The conversions without a screen argument take the engine's current one and pass it on;
 * the two full forms undo each other for the same camera and screen.
 */
#include "Camera.h"

#include "platform/engine/core/Engine.h"

namespace pool::engine {

Vector3 Camera::screenToWorldPoint(Vector3 screenPoint) const {
    return screenToWorldPoint(screenPoint, screenOf(engine()));
}

Vector3 Camera::worldToScreenPoint(Vector3 worldPoint) const {
    return worldToScreenPoint(worldPoint, screenOf(engine()));
}

Vector3 Camera::screenToWorldPoint(Vector3 p, Screen screen) const {
    Vector3 c = transform().position();
    // With orthographicSize 5 and a screen 1000 pixels high this is 0.01, so a point 100 pixels
    // right of the middle lies 1 unit right of the camera.
    float unitsPerPixel = 1 / pixelsPerUnit(screen);
    return {c.x + (p.x - screen.width * 0.5f) * unitsPerPixel,
            c.y + (p.y - screen.height * 0.5f) * unitsPerPixel, c.z + p.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 w, Screen screen) const {
    Vector3 c = transform().position();
    float ppu = pixelsPerUnit(screen);
    return {screen.width * 0.5f + (w.x - c.x) * ppu, screen.height * 0.5f + (w.y - c.y) * ppu, w.z - c.z};
}

View Camera::view(Screen screen) const {
    return {transform().position(), pixelsPerUnit(screen), screen};
}

Camera* Camera::main(const Engine& engine) {
    auto& scenes = engine.scenes();
    Camera* first = nullptr;
    for (const Scene* scene : {&scenes.activeScene(), &scenes.persistentScene()}) {
        for (Component* c : scene->activeComponents()) {
            auto* camera = dynamic_cast<Camera*>(c);
            if (!camera) continue;
            if (camera->gameObject().compareTag("MainCamera")) return camera;
            // Only a fallback: the search goes on, so a tagged camera in the persistent scene
            // still beats an untagged one here.
            if (!first) first = camera;
        }
    }
    return first;
}

}  // namespace pool::engine
