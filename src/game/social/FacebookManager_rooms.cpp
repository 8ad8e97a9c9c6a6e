// FacebookManager: the random search that a table button starts.

#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void FacebookManager::startRandomGame() {
    if (!playFabManager) return log::warn("rooms: no connection for a random match");
    playFabManager->JoinRoomAndStartGame();
}

}  // namespace pool::game
