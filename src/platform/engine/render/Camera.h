#pragma once
// The orthographic camera of the top-down table: it looks along +z from its position, and the
// screen shows 2 * orthographicSize world units from bottom to top. Screen points are pixels with
// the origin at the bottom left; their z is the distance along the view from the camera.

#include "Screen.h"
#include "View.h"
#include "platform/engine/core/Color.h"
#include "platform/engine/core/Component.h"

namespace pool::engine {

class Camera : public Component {
  public:
    /// Half the visible height, in world units.
    float orthographicSize = 5;
    /// What shows where nothing is drawn.
    Color backgroundColor = Color::fromBytes(49, 77, 121);

    /// World units shown from the bottom to the top of the screen.
    float visibleHeight() const { return 2 * size(); }
    float visibleWidth(Screen screen) const { return visibleHeight() * screen.aspect(); }
    float pixelsPerUnit(Screen screen) const { return screen.height / visibleHeight(); }

    /// Through the engine's current screen.
    Vector3 screenToWorldPoint(Vector3 screenPoint) const;
    Vector3 worldToScreenPoint(Vector3 worldPoint) const;
    /// Through a given screen size.
    Vector3 screenToWorldPoint(Vector3 screenPoint, Screen screen) const;
    Vector3 worldToScreenPoint(Vector3 worldPoint, Screen screen) const;
    View view(Screen screen) const;

    /// The camera the game draws with: the first enabled camera tagged "MainCamera", else the
    /// first enabled camera (active scene before the persistent one); null when there is none.
    static Camera* main(const Engine& engine);

  private:
    float size() const { return orthographicSize > 1e-4f ? orthographicSize : 1e-4f; }
};

}  // namespace pool::engine
