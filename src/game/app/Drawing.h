#pragma once
// How the pool executable draws: a window, an offscreen screenshot, or nothing (--headless).

#include "GameOptions.h"

#include <optional>

namespace pool::engine {
class Engine;
struct Screen;
}  // namespace pool::engine

namespace pool::game {

/// "1920x1080" and the like; nothing for anything else.
std::optional<engine::Screen> parseScreenSize(const std::string& text);
/// Adds the engine's systems for the options, registers the drawing test scene and loads
/// --scene (the test scene when a screenshot names none). False, with a log line, on a bad option
/// or when no window can open.
bool setUpDrawing(engine::Engine& engine, const GameOptions& options);
/// Writes the asked-for layout report; the exit code for the drawing part of the run: 1 when an
/// asked-for screenshot or layout was not written.
int drawingExitCode(engine::Engine& engine, const GameOptions& options);

}  // namespace pool::game
