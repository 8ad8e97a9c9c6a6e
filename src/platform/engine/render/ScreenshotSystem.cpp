/*
 * At the start of a frame, decides whether that frame is wanted and, if so, asks the render system
 * for its picture, which a callback saves as a PNG. The callback's outcome, kept in result_, feeds
 * back into the choice of later frames.
 */
#include "ScreenshotSystem.h"

#include "Png.h"
#include "RenderSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <cstdio>
#include <filesystem>

namespace pool::engine {

std::string ScreenshotSystem::seriesPath(int frame) const {
    const std::filesystem::path path(path_);
    char number[16];
    std::snprintf(number, sizeof number, "-%06d", frame);
    return (path.parent_path() / (path.stem().string() + number + path.extension().string())).string();
}

bool ScreenshotSystem::due(int frame) const {
    if (every_ <= 0) return frame == frame_ && !result_;
    // With frame_ 100 and every_ 50, frames 100, 150 and 200 are due; a failure recorded in
    // result_ ends the series.
    return frame >= frame_ && (frame - frame_) % every_ == 0 && result_ != std::optional<bool>(false);
}

void ScreenshotSystem::beginFrame(Engine& engine) {
    const int frame = engine.time().frameCount();
    if (!due(frame)) return;
    capture(engine, every_ > 0 ? seriesPath(frame) : path_);
}

void ScreenshotSystem::capture(Engine& engine, std::string path) {
    auto* render = engine.system<RenderSystem>();
    if (!render || !render->painter()) {
        log::error("screenshot: nothing is drawn, so {} cannot be written", path);
        result_ = false;
        return;
    }
    render->captureNextFrame([this, path = std::move(path)](const Image& frame) {
        const bool written = savePng(frame, path);
        // Once false, the result stays false, even if a later write succeeds.
        result_ = written && result_.value_or(true);
        if (written) log::info("screenshot: wrote {} ({}x{})", path, frame.width(), frame.height());
    });
}

}  // namespace pool::engine
