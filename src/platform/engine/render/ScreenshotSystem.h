#pragma once
// Writes drawn frames to PNG files: the frame with the given number (the engine's frame count),
// read before it is presented; or, with an interval, every that many frames from then on, each to
// the path with its frame number before the extension (shot.png: shot-000600.png, ...), so that a
// run whose moments cannot be foretold (two games meeting through the services) can be looked at
// afterwards. Add it after the RenderSystem.

#include "platform/engine/core/EngineSystem.h"

#include <optional>
#include <string>

namespace pool::engine {

class ScreenshotSystem : public EngineSystem {
  public:
    ScreenshotSystem(std::string path, int frame, int every = 0)
        : path_(std::move(path)), frame_(frame), every_(every) {}

    /// Nothing yet, or whether every file so far was written.
    std::optional<bool> result() const { return result_; }
    const std::string& path() const { return path_; }
    /// The file of frame `frame` in a series.
    std::string seriesPath(int frame) const;

    void beginFrame(Engine& engine) override;

  private:
    bool due(int frame) const;
    void capture(Engine& engine, std::string path);

    std::string path_;
    int frame_;
    int every_;
    std::optional<bool> result_;
};

}  // namespace pool::engine
