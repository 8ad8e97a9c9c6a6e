/*
 * Shows the opponent's friend request during a match and answers it. Opening the dialog sets its
 * buttons, text and stored ids and plays the show animation; accepting looks up the opponent in
 * the room, starts the back-end call and closes the dialog at once. The add-friend entry
 * disappears only when that call reports back.
 */
#include "game/i18n/GameLocalization.h"
#include "game/screens/PhotonChatListener2.h"

#include "game/net/MatchRoom.h"
#include "game/screens/CheckIfPlayerIsFriend.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

// Not registered as GameManager's invitation dialog: that link is the menu's, and this one would be
// left dangling when the match scene goes. The cue reaches this dialog through its own scene link.
void PhotonChatListener2::start() {
    // An animator linked in the scene is kept; otherwise the one on this same object is used.
    if (!animator) animator = getComponent<Animator>();
}

void PhotonChatListener2::showInvitationDialog(const std::string& name, const std::string& id,
                                               const std::string& room) {
    (void)name;
    if (acceptButton) acceptButton->setActive(true);
    if (rejectButton) rejectButton->setActive(true);
    if (okButton) okButton->setActive(false);
    senderID = id;
    roomName = room;
    type = "invited";
    // The name comes from the match state, and is empty in the sentence if none has been set.
    const std::string opponent = GameManager::Instance().nameOpponent.value_or("");
    if (text) showNameSentence(*text, engine(), opponent, opponent + " want to add you to Friends");
    if (animator) animator->play("InvitationDialogShow");
    traceStep(runningTrace(), "dialog", {{"text", opponent + " want to add you to Friends"}});
}

void PhotonChatListener2::accept() {
    if (auto opponent = opponentRoomName()) {
        // The callback captures nothing, so it does not depend on this dialog still existing when
        // the answer comes.
        addFriend(*opponent, [] {
            traceStep(runningTrace(), "friend", {{"action", std::string("added back")}});
            hideAddFriendEntry();
        });
    } else {
        log::warn("friendship dialog: no opponent in the room to add");
    }
    if (animator) animator->play("InvitationDialogHide");
}

void PhotonChatListener2::hideDialog(const std::string& a) {
    (void)a;
    if (animator) animator->play("InvitationDialogHide");
}

// Finds the button and panel through GameManager, so the small menu can call it as well without
// having a dialog at hand.
void hideAddFriendEntry() {
    const GameManager& gm = GameManager::Instance();
    hideFriendEntry(gm.friendButtonMenu, gm.smallMenu);
}

}  // namespace pool::game
