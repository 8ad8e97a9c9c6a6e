#include "ScreenshotSystem.h"

#include "Png.h"
#include "RenderSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::engine {

void ScreenshotSystem::beginFrame(Engine& engine) {
    if (engine.time().frameCount() != frame_ || result_) return;
    auto* render = engine.system<RenderSystem>();
    if (!render || !render->painter()) {
        log::error("screenshot: nothing is drawn, so {} cannot be written", path_);
        result_ = false;
        return;
    }
    render->captureNextFrame([this](const Image& frame) {
        result_ = savePng(frame, path_);
        if (*result_) log::info("screenshot: wrote {} ({}x{})", path_, frame.width(), frame.height());
    });
}

}  // namespace pool::engine
