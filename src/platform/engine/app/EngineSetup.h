#pragma once
// The engine's systems for the three ways the game runs, added in the order the frame needs:
//   Window     a person plays: SDL events, a resizable window, the real clock paced to the rate
//   Offscreen  screenshots: scripted input only, drawing into a picture in memory (no display)
//   Headless   tests and demos: scripted input only, nothing drawn, no display
// Only a window opens a sound device; the other two keep the sound system silent (a clip's
// playing still lasts its length on the game's clock).
// The clock (real or virtual) is the Engine's own and chosen by whoever makes it.

#include "platform/engine/render/Screen.h"
#include "platform/engine/storage/StoragePaths.h"

#include <optional>

#include <string>

namespace pool::engine {

class Engine;

struct EngineSetup {
    enum class Mode { Window, Offscreen, Headless };
    Mode mode = Mode::Headless;
    Screen size;  // the window's first size, or the picture's
    std::string title = "pool";
    bool vsync = true;
    double framesPerSecond = 60;  // the pacer's rate in a window
    /// Where preferences and the data folder live; none: no storage system (most tests).
    std::optional<StoragePaths> storage;
};

/// Adds input, physics, animation, sound, storage (when given), web, localisation, drawing, UI and application
/// systems (and the frame pacer in a window); a system already added (physics, say, with its own settings) is kept.
void addEngineSystems(Engine& engine, const EngineSetup& setup);

}  // namespace pool::engine
