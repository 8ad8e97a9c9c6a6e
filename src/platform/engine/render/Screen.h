#pragma once
// The size of what the game draws into: the window's inside, or the offscreen picture.

namespace pool::engine {

class Engine;

enum class ScreenOrientation { Landscape, Portrait };

struct Screen {
    int width = 1920;
    int height = 1080;

    ScreenOrientation orientation() const {
        return width >= height ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
    }
    float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
    bool operator==(const Screen&) const = default;
};

/// The engine's screen: its render system's, or 1920x1080 when it has none.
Screen screenOf(const Engine& engine);

}  // namespace pool::engine
