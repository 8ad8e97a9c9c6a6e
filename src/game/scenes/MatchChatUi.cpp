/*
 * Builds the chat widgets of a match in code: a phrase dialog that opens and closes by scaling,
 * and speech bubbles that start inactive. The dialog builder stores pointers to the dialog, the
 * list content and the button template in the WinnerControllerScript it is given. The bubble
 * builder stores nothing and returns its object, so linking it is up to the caller.
 */
#include "game/scenes/MatchChatUi.h"

#include "game/scenes/FrontDoorUi.h"
#include "game/screens/ScreenPictures.h"
#include "game/screens/WinnerControllerScript.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr Vector3 kDialogSize{720, 760};
constexpr Vector3 kPhraseSize{620, 78};
constexpr Vector3 kBubbleSize{460, 120};
constexpr float kDialogSeconds = 0.25f;
const Color kBubbleText = Color::fromBytes(30, 34, 44);

}  // namespace

void buildPhraseDialog(FrontDoorUi& ui, Transform& parent, WinnerControllerScript& chat) {
    auto& dialog = ui.element("ChatMessagesObject", parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kDialogSize});
    ui.panel(dialog.gameObject(), Color::fromBytes(34, 52, 74, 245), Color::fromBytes(16, 24, 38, 245), 30);
    // Zero scale hides the dialog while its object stays active, so the Animator on it can still
    // play the show state.
    dialog.transform().setLocalScale({0, 0, 1});
    auto& anim = dialog.gameObject().addComponent<Animator>();
    anim.addState("showMessagesDialog", kDialogSeconds).scale("", {0, 0, 1}, Vector3::one(), {.ease = Ease::OutBack});
    anim.addState("hideMessageDialog", kDialogSeconds).scaleTo("", {0, 0, 1}, {.ease = Ease::InQuad});
    ui.label("ChatTitle", dialog.transform(), {{0.5f, 1}, {0.5f, 1}, {0, -16}, {600, 70}}, "Say something", 42,
             Color::fromBytes(255, 222, 120), true);
    // The close handler keeps this raw pointer, so the controller must live for as long as the
    // button can be clicked.
    WinnerControllerScript* c = &chat;
    ui.button("CloseChat", dialog.transform(), {{1, 1}, {1, 1}, {-14, -14}, {70, 70}}, "X", ButtonStyle::Quiet, [c] {
        // Closing leaves the object active, so this flag, not the active state, has to record that
        // the dialog is shut.
        c->messageDialogVisible = false;
        if (auto* a = c->ChatMessagesObject->getComponent<Animator>()) a->play("hideMessageDialog");
    });

    // The height is 760 - 120 = 640; with the 24 margin below, 96 units stay free at the top for
    // the title and the close button.
    auto& view = ui.element("PhraseView", dialog.transform(), {{0.5f, 0}, {0.5f, 0}, {0, 24}, {660, kDialogSize.y - 120}});
    auto& viewport = ui.element("Viewport", view.transform(), {});
    viewport.stretch();
    viewport.gameObject().addComponent<ui::RectMask>();
    // Starts with no height and is pinned by its top edge, so any height given later extends
    // downwards.
    auto& content = ui.element("Content", viewport.transform(), {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kPhraseSize.x, 0}});
    view.gameObject().addComponent<ui::ScrollRect>();

    // The template: a button whose first child holds the phrase.
    auto& button = ui.button("ChatMessageButton", content.transform(), {{0.5f, 1}, {0.5f, 1}, {0, 0}, kPhraseSize}, "",
                             ButtonStyle::Secondary, {});
    button.gameObject().setActive(false);
    // The close handler reads this field at click time, so setting it after the button is made is
    // early enough.
    chat.ChatMessagesObject = &dialog.gameObject();
    chat.ChatMessagesList = &content.gameObject();
    chat.ChatMessageButtonTemplate = &button.gameObject();
}

GameObject& buildChatBubble(FrontDoorUi& ui, Transform& parent, const std::string& name, Vector3 position) {
    auto& bubble = ui.element(name, parent, {{0.5f, 0.5f}, {0.5f, 0}, position, kBubbleSize});
    // The cache key carries no size, which works because each bubble made here uses kBubbleSize.
    ui.picture(bubble.gameObject(), ui.cached("chat-bubble", [] {
                                        return screens::bubblePicture(static_cast<int>(kBubbleSize.x),
                                                                      static_cast<int>(kBubbleSize.y));
                                    }))
        .raycastTarget = false;
    auto& text = ui.label("Text", bubble.transform(), {{0.5f, 1}, {0.5f, 1}, {0, -4}, {kBubbleSize.x - 36, 88}}, "", 32,
                          kBubbleText);
    text.raycastTarget = false;
    bubble.gameObject().setActive(false);
    return bubble.gameObject();
}

}  // namespace pool::game
