/*
 * Builds the online layer of a match on a canvas of its own: the chat button, bubbles and phrase
 * dialog first, then a friendship dialog that starts collapsed. Each half adds a controlling
 * component, hands it the widgets it works with and points the button callbacks at it. The chat
 * button and the friendship box are also stored in the cue controller, which therefore has to
 * exist before this runs.
 */
#include "game/scenes/GameSceneChat.h"

#include "game/scenes/FrontDoorUi.h"
#include "game/scenes/MatchChatUi.h"
#include "game/screens/PhotonChatListener2.h"
#include "game/screens/WinnerControllerScript.h"
#include "game/table/CueController.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr int kChatOrder = 20;  // over the match screen
constexpr float kHeaderHeight = 120;
constexpr float kBubbleX = 560;
constexpr Vector3 kDialogSize{900, 380};
constexpr float kDialogSeconds = 0.25f;

// Anchor and pivot are both the centre, so position is the offset between the two centres: a 96
// high button at y -100 in the 380 high dialog covers -148 to -52, inside the bottom edge at -190.
ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

void buildChat(FrontDoorUi& ui, Transform& root, CueController& cue) {
    auto& chat = root.gameObject().addComponent<WinnerControllerScript>();
    chat.isGameScene = true;
    // The callbacks outlive this function, so they copy this pointer instead of referring to a
    // local.
    WinnerControllerScript* c = &chat;
    auto& button = ui.button("ChatButton", root, {{1, 1}, {1, 1}, {-24, -(kHeaderHeight + 20)}, {150, 76}}, "Chat",
                             ButtonStyle::Secondary, [c] { c->sendMessageButton(); });
    cue.chatButton = &button.gameObject();
    // The bubbles hang under the header, each under its player's side.
    const float y = 540 - kHeaderHeight - 150;
    // y is 540 - 120 - 150 = 270 for both bubbles; only the sign of x differs.
    chat.myMessageBubble = &buildChatBubble(ui, root, "MyMessageBubble", {-kBubbleX, y, 0});
    chat.oppoMessageBubble = &buildChatBubble(ui, root, "OppoMessageBubble", {kBubbleX, y, 0});
    buildPhraseDialog(ui, root, chat);
    // Keep this after buildPhraseDialog: the parent is read through chat.ChatMessagesObject, which
    // this function does not assign itself.
    ui.button("LeaveMatch", chat.ChatMessagesObject->transform(), {{0, 1}, {0, 1}, {14, -14}, {150, 70}}, "Leave",
              ButtonStyle::Danger, [c] { c->loadMenuScene(); });
}

void buildFriendDialog(FrontDoorUi& ui, Transform& root, CueController& cue) {
    auto& box = ui.element("FriendDialog", root, at({0, 0}, kDialogSize));
    ui.panel(box.gameObject(), Color::fromBytes(34, 52, 74, 245), Color::fromBytes(16, 24, 38, 245), 30);
    // Zero width and height keep the box out of sight until the show state scales it up.
    box.transform().setLocalScale({0, 0, 1});
    auto& anim = box.gameObject().addComponent<Animator>();
    // OutBack overshoots full size briefly before settling at one.
    anim.addState("InvitationDialogShow", kDialogSeconds).scale("", {0, 0, 1}, Vector3::one(), {.ease = Ease::OutBack});
    anim.addState("InvitationDialogHide", kDialogSeconds).scaleTo("", {0, 0, 1}, {.ease = Ease::InQuad});
    auto& dialog = box.gameObject().addComponent<PhotonChatListener2>();
    dialog.animator = &anim;
    dialog.text = &ui.label("FriendDialogText", box.transform(), at({0, 70}, {820, 120}), "", 42);
    PhotonChatListener2* d = &dialog;
    dialog.acceptButton = &ui.button("AcceptButton", box.transform(), at({-200, -100}, {320, 96}), "Add friend",
                                     ButtonStyle::Primary, [d] { d->accept(); })
                               .gameObject();
    dialog.rejectButton = &ui.button("RejectButton", box.transform(), at({200, -100}, {320, 96}), "No thanks",
                                     ButtonStyle::Quiet, [d] { d->hideDialog("rejected"); })
                               .gameObject();
    // Spans x -130 to 130 and so overlaps both other buttons, at -360 to -40 and 40 to 360; it
    // cannot share the row with them.
    dialog.okButton = &ui.button("OkButton", box.transform(), at({0, -100}, {260, 96}), "OK", ButtonStyle::Secondary,
                                 [d] { d->hideDialog("ok"); })
                           .gameObject();
    cue.invitiationDialog = &box.gameObject();
}

}  // namespace

void buildMatchChat(Scene& scene, CueController& cue) {
    FrontDoorUi ui(scene);
    GameObject& root = ui.canvas("MatchChat", kChatOrder);
    buildChat(ui, root.transform(), cue);
    buildFriendDialog(ui, root.transform(), cue);
}

}  // namespace pool::game
