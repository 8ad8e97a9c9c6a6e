#pragma once
// A small table scene for headless runs until the game's own scenes exist: a cue ball struck into
// a short rack on a table with cushions and pockets, with cloth friction and rest detection done
// by the scene's own components. Its report says what the physics did.

#include "platform/engine/core/Engine.h"

#include <memory>
#include <string>

namespace pool::game {

inline constexpr const char* kPhysicsDemoScene = "PhysicsDemo";

/// What the demo saw; filled while the scene runs.
struct PhysicsDemoReport {
    bool started = false;
    int balls = 0;
    int ballContacts = 0;     // contact-begin notifications between two balls (each pair once)
    int cushionContacts = 0;  // contact-begin notifications of a ball with a cushion
    int potted = 0;
    int restedAtFrame = -1;  // the frame at which every ball was asleep or potted, or -1
    /// One line for the end of a headless run.
    std::string summary() const;
};

/// Registers the scene (adding the engine's PhysicsWorld if it has none); returns its report.
std::shared_ptr<PhysicsDemoReport> registerPhysicsDemoScene(engine::Engine& engine);

}  // namespace pool::game
