#pragma once
// Where world points land on SDL pixels in one frame of one camera (origin top left, y down).

#include "Screen.h"
#include "platform/engine/core/Vector3.h"

namespace pool::engine {

struct View {
    Vector3 centre;             // the camera's world position
    float pixelsPerUnit = 100;  // screen height / visible height
    Screen screen;

    /// SDL pixels of a world point; z is kept as it is.
    Vector3 toPixels(Vector3 world) const {
        return {screen.width * 0.5f + (world.x - centre.x) * pixelsPerUnit,
                screen.height * 0.5f - (world.y - centre.y) * pixelsPerUnit, world.z};
    }
    float toPixels(float worldLength) const { return worldLength * pixelsPerUnit; }
};

}  // namespace pool::engine
