#pragma once
// `pool --headless --demo --online`: a player without a person. It logs in (the stored login, or
// a guest of its own), opens the table selection, presses the card of its table, plays every
// match it gets through the match's own input path, and on the winner screen asks for a rematch
// while it has rematches left, else goes back to the menu and ends. It prints the match's JSON
// lines: the events of every shot, the balls at every rest, the coins and the result.

#include <optional>
#include <ostream>
#include <string>

namespace pool::engine {
class Engine;
}

namespace pool::game {

struct OnlineDemoOptions {
    int table = 1;     // the table whose card is pressed
    int rematches = 0;  // rematches to ask for after the first match
    bool virtualClock = true;  // headless: frames are paced to a bounded multiple of real time
    int aimSweepFrames = 0;    // frames of cue-turning drag before each aim
    std::optional<std::string> wireLog;  // the room client's frames and events go here, JSON lines
};

/// Runs the engine until the demo is done (exit code 0), the frame limit passes, or it fails (1).
int playOnlineDemo(engine::Engine& engine, const OnlineDemoOptions& options, std::ostream& out,
                   std::optional<int> frameLimit);

}  // namespace pool::game
