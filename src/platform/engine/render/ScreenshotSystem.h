#pragma once
// Writes one drawn frame to a PNG file: the frame with the given number (the engine's frame
// count), read before it is presented. Add it after the RenderSystem.

#include "platform/engine/core/EngineSystem.h"

#include <optional>
#include <string>

namespace pool::engine {

class ScreenshotSystem : public EngineSystem {
  public:
    ScreenshotSystem(std::string path, int frame) : path_(std::move(path)), frame_(frame) {}

    /// Nothing yet, or whether the file was written.
    std::optional<bool> result() const { return result_; }
    const std::string& path() const { return path_; }

    void beginFrame(Engine& engine) override;

  private:
    std::string path_;
    int frame_;
    std::optional<bool> result_;
};

}  // namespace pool::engine
