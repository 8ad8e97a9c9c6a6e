// FacebookManager: the random search that a table button starts.

#include "game/screens/ControlAvatars.h"
#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

// The match-making panel is optional: without it a warning is logged and the search still starts.
// Without playFabManager nothing is shown, so the player is not left on a waiting screen with no
// search behind it.
void FacebookManager::startRandomGame() {
    if (!playFabManager) return log::warn("rooms: no connection for a random match");
    engine::GameObject* panel = GameManager::Instance().matchPlayerObject;
    if (auto* mine = panel ? panel->getComponent<SetMyData>() : nullptr) {
        mine->MatchPlayer();
        mine->setBackButton(true);
    } else {
        log::warn("rooms: the menu has no match-making screen");
    }
    playFabManager->JoinRoomAndStartGame();
}

}  // namespace pool::game
