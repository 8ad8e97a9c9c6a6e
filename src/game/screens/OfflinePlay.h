#pragma once
// Offline play on this device: two players taking turns, or player 2 played by the computer.

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// Table 0, offline, this device racks and breaks, `computerLevel` (0 for two players, 1 to 3
/// for the computer at that level) and "GameScene" loads. No coins are needed or moved.
void startOfflineMatch(engine::Engine& engine, int computerLevel);

}  // namespace pool::game
