#include "game/table/CameraAdjustSize.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"

#include <algorithm>

namespace pool::game {

namespace {
// The screen shape the table is laid out for; a wider one would cut its rails and the header.
constexpr float kWidestAspect = 16.0f / 9.0f;
}  // namespace

float orthographicSizeFor(float widthToBeSeen, int screenWidth, int screenHeight) {
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return widthToBeSeen / std::min(aspect, kWidestAspect) * 0.6f;
}

void CameraAdjustSize::start() {
    fitTo(engine::screenOf(engine()));
}

void CameraAdjustSize::update() {
    if (engine::Screen screen = engine::screenOf(engine()); screen != fitted_) fitTo(screen);
}

void CameraAdjustSize::fitTo(engine::Screen screen) {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) {
        if (fitted_ == engine::Screen{0, 0}) log::warn("CameraAdjustSize: no main camera in the scene");
        fitted_ = screen;
        return;
    }
    camera->orthographicSize = orthographicSizeFor(widthToBeSeen, screen.width, screen.height);
    fitted_ = screen;
    // The engine draws at one quality; the quality level the phone game sets has no counterpart.
}

}  // namespace pool::game
