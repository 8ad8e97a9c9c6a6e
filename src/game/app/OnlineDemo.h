#pragma once
// `pool --headless --demo --online`: a player without a person. It logs in (the stored login, or
// a guest of its own), opens the table selection, presses the card of its table, plays every
// match it gets through the match's own input path, and on the winner screen asks for a rematch
// while it has rematches left, else goes back to the menu and ends. It prints the match's JSON
// lines: the events of every shot, the balls at every rest, the coins and the result.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace pool::engine {
class Engine;
class Scene;
}  // namespace pool::engine

namespace pool::game {

class MatchDriver;
class MatchReport;

// On the virtual clock the online demos run this many frames a real second, 8 times real time: as
// fast as the room service's rate limit (240 frames a second per player) comfortably allows for
// the ball states.
inline constexpr double kDemoFramesPerRealSecond = 60.0 * 8;

struct OnlineDemoOptions {
    int table = 1;     // the table whose card is pressed
    int rematches = 0;  // rematches to ask for after the first match
    bool virtualClock = true;  // headless: frames are paced to a bounded multiple of real time
    int aimSweepFrames = 0;    // frames of cue-turning drag before each aim
    std::optional<std::string> wireLog;  // the room client's frames and events go here, JSON lines
    std::optional<std::uint32_t> seed;  // of the random source: the rack the room creator lays
    bool rematchOnRequest = false;      // presses the rematch button only once the other has asked
    bool playOn = false;                // plays on after a lost login, service or match instead of ending
    bool freezeAtMatchLoad = false;     // stops the process as the first match scene is asked for
};

/// Puts the demo's player into a match scene: it plays this device's shots through the match's
/// input path and reports the match on `report` (which must outlive the scene).
MatchDriver& addDemoMatchPlayer(engine::Scene& scene, MatchReport& report);

/// Runs the engine until the demo is done (exit code 0), the frame limit passes, or it fails (1).
int playOnlineDemo(engine::Engine& engine, const OnlineDemoOptions& options, std::ostream& out,
                   std::optional<int> frameLimit);

}  // namespace pool::game
