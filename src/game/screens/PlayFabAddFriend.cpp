/*
 * Drives the small in-match menu: opening and closing its panel, asking the opponent for
 * friendship, and leaving the match. Online, a friend request goes both to the opponent as a match
 * event and to the back-end; offline, the menu just closes.
 */
#include "game/screens/PlayFabAddFriend.h"

#include "game/ads/ShowAd.h"
#include "game/net/MatchEvents.h"
#include "game/net/MatchRoom.h"
#include "game/screens/PhotonChatListener2.h"
#include "game/table/CueController.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

using namespace engine;

void PlayFabAddFriend::playMenu(const char* state) {
    // Both the panel and its animator may be missing; the action that called this still goes on
    // after the warning.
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
    // The opponent is told straight away, without waiting for the back-end call below to succeed.
    raiseMatchEvent(MatchEvent::FriendRequest, 1);
    traceStep(runningTrace(), "friend", {{"action", std::string("asked")}});
    if (auto opponent = opponentRoomName()) {
        addFriend(*opponent, [] {
            traceStep(runningTrace(), "friend", {{"action", std::string("added")}});
            hideAddFriendEntry();
        });
    } else {
        log::warn("small menu: no opponent in the room to add");
    }
}

void PlayFabAddFriend::LeaveGame() {
    if constexpr (StaticStrings::showAdWhenLeaveGame) showFullScreenAd();
    engine().scenes().loadScene(kMenuScene);
    GameManager& gm = GameManager::Instance();
    if (!gm.offlineMode) {
        setRoomBackgroundTimeout(0);
        // The cue controller's event hook is removed while still in the room, ahead of
        // leaveMatchRoom.
        if (gm.cueController) gm.cueController->removeOnEventCall();
        leaveMatchRoom();
        clearRoomOwner();
    }
    // Runs for offline matches too, after the room steps that only an online match needs.
    leaveMatchState();
}

}  // namespace pool::game
