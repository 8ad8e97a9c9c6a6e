#pragma once
// `pool --press NAME ...`: presses buttons of the running game one after the other, through the
// same pointer path as a player, each as soon as it is on screen.

#include <string>
#include <vector>

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// Adds a long-lived object that presses the buttons named (object names, or paths below one).
void pressInTurn(engine::Engine& engine, std::vector<std::string> names);

}  // namespace pool::game
