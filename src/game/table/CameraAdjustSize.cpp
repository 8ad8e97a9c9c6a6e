#include "game/table/CameraAdjustSize.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"

namespace pool::game {

float orthographicSizeFor(float widthToBeSeen, int screenWidth, int screenHeight) {
    return widthToBeSeen * static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * 0.6f;
}

void CameraAdjustSize::start() {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) {
        log::warn("CameraAdjustSize: no main camera in the scene");
        return;
    }
    const engine::Screen screen = engine::screenOf(engine());
    camera->orthographicSize = orthographicSizeFor(widthToBeSeen, screen.width, screen.height);
    // The engine draws at one quality; the quality level the phone game sets has no counterpart.
}

}  // namespace pool::game
