/*
 * Stores the offline match settings in GameManager before requesting "GameScene", clamping the
 * level so that 7 becomes 3 and -1 becomes 0.
 */
#include "game/screens/OfflinePlay.h"

#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"

#include <algorithm>

namespace pool::game {

void startOfflineMatch(engine::Engine& engine, int computerLevel) {
    GameManager& gm = GameManager::Instance();
    gm.tableNumber = 0;
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.computerLevel = std::clamp(computerLevel, 0, 3);
    engine.scenes().loadScene("GameScene");
}

}  // namespace pool::game
