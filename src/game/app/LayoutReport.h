#pragma once
// Where the last frame put each control: the canvases' elements and the match's controls in the
// world, in window pixels, so that a test or a person can check every place at every window size.

#include <filesystem>
#include <string>
#include <vector>

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// One control of the screen.
struct LayoutControl {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
    bool interactive = false;                   // takes the pointer
    bool shown = false;                         // drawn and on the screen
    float textPixels = 0;                       // the em height of its text in pixels, 0 without one
};

/// The controls of the active scene as laid out for the current screen.
std::vector<LayoutControl> layoutControls(engine::Engine& engine);

/// {"screen": [w, h], "controls": [{"name", "rect": [x, y, w, h], "interactive", "shown",
/// "textPixels"}]}; false, with a log line, when the file cannot be written.
bool writeLayoutJson(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace pool::game
