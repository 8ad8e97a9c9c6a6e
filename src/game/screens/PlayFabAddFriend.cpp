#include "game/screens/PlayFabAddFriend.h"

#include "game/net/MatchEvents.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

using namespace engine;

void PlayFabAddFriend::playMenu(const char* state) {
    Animator* animator = menu ? menu->getComponent<Animator>() : nullptr;
    if (!animator) {
        log::warn("small menu: no animated panel for '{}'", state);
        return;
    }
    animator->play(state);
}

void PlayFabAddFriend::showMenu() {
    playMenu("ShowMenuAnimation");
}

void PlayFabAddFriend::hideMenu() {
    playMenu("hideMenuAnimation");
}

void PlayFabAddFriend::AddFriend() {
    hideMenu();
    if (GameManager::Instance().offlineMode) return;
    raiseMatchEvent(MatchEvent::FriendRequest, 1);
    // The back-end's add-friend call comes with its client; until then the request is logged.
    log::info("small menu: add friend is not available without the back-end client");
}

void PlayFabAddFriend::LeaveGame() {
    if constexpr (StaticStrings::showAdWhenLeaveGame)
        log::info("small menu: no ad component for the leave ad");
    engine().scenes().loadScene(kMenuScene);
    if (!GameManager::Instance().offlineMode) {
        // Leaving the room (and its background time-out) belongs to the room client, not built yet.
        log::info("small menu: no room to leave");
    }
    leaveMatchState();
}

}  // namespace pool::game
