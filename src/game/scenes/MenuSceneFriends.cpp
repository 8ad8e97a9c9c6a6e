/*
 * Builds the friends screen of the menu with its two dialogs, and the separate dialog for messages
 * from friends. The objects are made here and pointers to them are written into the fields of two
 * controllers, FacebookFriendsMenu and PhotonChatListener, which work them from then on. The
 * controller therefore has to exist before the parts that are linked to it. Screens and dialogs
 * hang directly under the menu's root, so hiding the friends screen does not hide its dialogs.
 * Button actions hold pointers or references to scene objects and not to the builder, which is
 * gone once the build returns.
 */
#include "game/scenes/MenuSceneFriends.h"

#include "game/assets/AvatarPictures.h"
#include "game/scenes/MenuScene.h"
#include "game/screens/MenuPictures.h"
#include "game/screens/ScreenPictures.h"
#include "game/social/CountDownTimer.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/PhotonChatListener.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VerticalLayout.h"

namespace pool::game {

using namespace engine;

namespace {

// Scene values: canvas units on the 1920x1080 reference.
constexpr Vector3 kListSize{1500, 600};  // clear of the search field above it
// The width also sets the width of the scrolled content: 1440 inside the list's 1500 leaves 30
// units free on each side.
constexpr Vector3 kRowSize{1440, 120};
constexpr float kRowGap = 14;
constexpr Vector3 kRowAvatar{96, 96};
constexpr Vector3 kRowButton{230, 80};
constexpr float kDialogSeconds = 0.25f;
constexpr float kTopBarHeight = 130;  // the menu's bar of name and coins
const Color kTitle = Color::fromBytes(255, 236, 170);
const Color kRowTop = Color::fromBytes(30, 58, 46, 240);
const Color kRowBottom = Color::fromBytes(14, 32, 24, 240);
const Color kMuted = Color::fromBytes(200, 226, 212);
const Color kUnknownPresence = Color::fromBytes(140, 140, 140);

// The first pair is the anchor in the parent, the second the pivot of the element itself. Here
// both are the centre, so the position is the offset between the two centres.
ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }
// Anchor and pivot both sit on the left edge, so x is where the element starts: the picture at 20
// with a width of 96 ends at 116, and the name starts at 140.
ui::RectDef fromLeft(float x, Vector3 size) { return {{0, 0.5f}, {0, 0.5f}, {x, 0}, size}; }
// The mirror of fromLeft: x is given as a positive distance from the parent's right edge and
// negated here. Buttons 230 wide at 30, 275 and 520 stand 15 units apart.
ui::RectDef fromRight(float x, Vector3 size) { return {{1, 0.5f}, {1, 0.5f}, {-x, 0}, size}; }

// White on purpose: the image that shows it sets its own colour over it, so one picture serves for
// each presence.
std::shared_ptr<Texture> dot(int size) {
    engine::Image white(size, size, Color::white());
    return Texture::fromImage(screens::roundPicture(white));
}

// Lives for one call of build(). The helpers below write through friends_, so they may run after
// build() has created the controller, not before.
class FriendsScreenBuilder {
  public:
    explicit FriendsScreenBuilder(MenuBuild& m) : m_(m), ui_(m.ui) {}

    void build() {
        GameObject& screen = ui_.fill("FriendsMenu", m_.root);
        // The felt over the menu below the top bar, so the player's name and coins stay in sight.
        auto* area = screen.getComponent<ui::RectTransform>();
        // The screen fills its parent, so a negative delta makes it shorter than the parent: 1080
        // - 130 = 950 units on the reference canvas.
        if (area) area->sizeDelta = {0, -kTopBarHeight};
        // With the pivot on the bottom edge the whole cut comes off the top. A centred pivot would
        // take 65 units from each end and leave part of the top bar covered.
        if (area) area->pivot = {0.5f, 0};
        ui_.picture(screen, ui_.background());
        // The controller stays active (it registers when the menu starts); it shows and hides the screen.
        friends_ = &m_.scene.createObject("FacebookFriendsMenu", &m_.root).addComponent<FacebookFriendsMenu>();
        friends_->friendsMenu = &screen;
        friends_->mainMenu = &m_.menuScreen.gameObject();
        Transform& s = screen.transform();
        ui_.label("FriendsTitle", s, {{0.5f, 1}, {0.5f, 1}, {0, -20}, {1000, 90}}, "Friends", 64, kTitle, true);
        friends_->filterInputField = &ui_.inputField("FriendsSearch", s, {{0.5f, 1}, {0.5f, 1}, {0, -110}, {900, 84}},
                                                     "Search by name");
        buildList(s);
        auto& hint = ui_.label("FriendsEmptyHint", s, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 220}},
                               "No friends yet. Play online, then open the match's menu (top left) and press "
                               "\"Add Friend\" to add the player you meet.",
                               38, kMuted);
        hint.wrap = true;
        // Hidden until the controller decides that the list is empty; it gets the object and not
        // the label, since it is the object that is switched.
        hint.gameObject().setActive(false);
        friends_->emptyHint = &hint.gameObject();
        buildTemplates(s);
        ui_.button("FriendsBackButton", s, {{0, 0}, {0, 0}, {30, 30}, {260, 84}}, "Back", ButtonStyle::Quiet,
                   [f = friends_] { f->hideFriends(); });
        buildRemoveDialog();
        buildCoinsPanel();
        // Hidden last, when the children are in place. The controller is a sibling of the screen,
        // so it is not switched off with it.
        screen.setActive(false);
        // The click does not open the screen itself, it asks the manager for the friends. The
        // manager is looked up at the click and not at build time; while there is none, the click
        // does nothing.
        m_.addMenuEntry("FriendsButton", "Friends", [] {
            if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->GetPlayfabFriends();
        });
    }

  private:
    void buildList(Transform& s) {
        // Stands on the bottom edge, from 140 to 740. That clears the Back button, which ends at
        // 114, and the search field, whose lower edge is at 950 - 194 = 756.
        auto& mask = ui_.element("FriendsMask", s, {{0.5f, 0}, {0.5f, 0}, {0, 140}, kListSize});
        auto& scroll = mask.gameObject().addComponent<ui::ScrollRect>();
        auto& viewport = ui_.element("Viewport", mask.transform(), {});
        viewport.stretch();
        viewport.gameObject().addComponent<ui::RectMask>();
        // Starts with no height and hangs from the top edge, so added height extends it downwards
        // and the first row stays at the top. Rows come every 120 + 14 = 134 units, so the 600
        // units of the list show four whole rows and part of a fifth.
        auto& content = ui_.element("Content", viewport.transform(), {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kRowSize.x, 0}});
        content.gameObject().addComponent<ui::VerticalLayout>().spacing = kRowGap;
        scroll.content = &content;
        scroll.viewport = &viewport;
        friends_->list = &content.transform();
    }

    /// A row's common parts: the panel, the picture and the name.
    GameObject& rowBase(const std::string& name, Transform& parent) {
        auto& row = ui_.element(name, parent, at({0, 0}, kRowSize));
        ui_.panel(row.gameObject(), kRowTop, kRowBottom, 22);
        auto& avatar = ui_.element("FriendAvatar", row.transform(), fromLeft(20, kRowAvatar));
        ui_.picture(avatar.gameObject(), Texture::fromImage(screens::roundPicture(assets::avatarPicture(3))));
        auto& label = ui_.label("FriendName", row.transform(), fromLeft(140, {380, 70}), "", 40, Color::white(), true);
        label.alignment = ui::Text::Alignment::MiddleLeft;
        label.wrap = false;
        return row.gameObject();
    }

    // Both templates are inactive, and the controller gets them as patterns for its rows. Their
    // buttons have no action here.
    void buildTemplates(Transform& s) {
        GameObject& player = rowBase("FriendRowTemplate", s);
        auto& script = player.addComponent<PlayFabFriendScript>();
        auto& marker = ui_.element("StatusIndicator", player.transform(), fromLeft(530, {30, 30}));
        script.statusIndicator = &ui_.picture(marker.gameObject(), dot(48));
        // The marker starts grey, with an empty text beside it, until a presence is set.
        script.statusIndicator->color = kUnknownPresence;
        script.statusIndicatorText = &ui_.label("StatusText", player.transform(), fromLeft(575, {150, 60}), "", 32, kMuted);
        script.statusIndicatorText->alignment = ui::Text::Alignment::MiddleLeft;
        Transform& p = player.transform();
        ui_.button("InviteFriendButton", p, fromRight(520, kRowButton), "Challenge", ButtonStyle::Primary, {});
        ui_.button("RequestCoins", p, fromRight(275, kRowButton), "Free coins", ButtonStyle::Gold, {});
        ui_.button("DeleteFriend", p, fromRight(30, kRowButton), "Remove", ButtonStyle::Danger, {});
        player.setActive(false);
        friends_->friendTemplate = &player;

        GameObject& invite = rowBase("InviteRowTemplate", s);
        ui_.button("InviteFriendButton", invite.transform(), fromRight(30, kRowButton), "Invite", ButtonStyle::Gold, {});
        invite.setActive(false);
        friends_->inviteTemplate = &invite;
    }

    void buildRemoveDialog() {
        // dialog() returns the inner panel; its parent is the object that covers the menu. Showing
        // and hiding must go to the parent, or the cover would stay.
        Transform& p = ui_.dialog("RemoveFriendDialog", m_.root, {900, 460}, "RemoveFriendTitle", "Remove a friend");
        friends_->confirmDialog = &p.parent()->gameObject();
        auto& text = ui_.label("RemoveFriendText", p, at({0, 20}, {800, 140}), "", 38, Color::white());
        text.wrap = true;
        friends_->confirmDialogText = &text;
        // No action is given here. The controller keeps the button itself, because what is
        // confirmed depends on the friend chosen.
        friends_->confirmDialogButton =
            &ui_.button("ConfirmRemoveButton", p, at({-180, -140}, {320, 96}), "Remove", ButtonStyle::Danger, {});
        ui_.button("CancelRemoveButton", p, at({180, -140}, {320, 96}), "Cancel", ButtonStyle::Quiet,
                   [dialog = friends_->confirmDialog] { dialog->setActive(false); });
    }

    /// One of the panel's two actions: its button first (the timer enables it), then the timer.
    void coinsAction(Transform& panel, const std::string& name, float x, const std::string& label,
                     std::function<void()> onClick, ui::Button*& button, GameObject*& timerLabel) {
        // The last two parameters are references to the controller's pointer fields, so assigning
        // them here links the controller. The name is a prefix: "SendCoins" makes
        // "SendCoinsButton" and "SendCoinsTimer".
        auto& group = ui_.element(name, panel, at({x, -40}, {380, 220}));
        button = &ui_.button(name + "Button", group.transform(), at({0, 40}, {360, 100}), label, ButtonStyle::Gold,
                             std::move(onClick));
        auto& timerText = ui_.label(name + "Timer", group.transform(), at({0, -60}, {360, 60}), "", 36, kMuted);
        timerText.gameObject().addComponent<CountDownTimer>().TimerText = &timerText;
        // The countdown component sits on the label's own object, so this switches off the text
        // and its timer together.
        timerText.gameObject().setActive(false);
        timerLabel = &timerText.gameObject();
    }

    void buildCoinsPanel() {
        Transform& p = ui_.dialog("FreeCoinsPanel", m_.root, {980, 520}, "FreeCoinsTitle", "Free coins");
        friends_->CoinsPanel = &p.parent()->gameObject();
        ui_.label("FreeCoinsText", p, at({0, 120}, {880, 60}), "Once a day for each friend", 32, kMuted);
        // Groups 380 wide centred at -220 and 220 span -410 to -30 and 30 to 410, which leaves 60
        // units between the two actions.
        coinsAction(p, "SendCoins", -220, "Send 50", [f = friends_] { f->SendCoins(); }, friends_->sentBtn,
                    friends_->sentLabel);
        coinsAction(p, "AskCoins", 220, "Ask for 50", [f = friends_] { f->AskForCoins(); }, friends_->requestBtn,
                    friends_->requestLabel);
        ui_.button("CloseCoinsPanelButton", p, at({0, -195}, {300, 84}), "Close", ButtonStyle::Quiet,
                   [panel = friends_->CoinsPanel] { panel->setActive(false); });
    }

    MenuBuild& m_;
    FrontDoorUi& ui_;
    // Null until build() creates the component. The scene owns it; this is a plain pointer to it.
    FacebookFriendsMenu* friends_ = nullptr;
};

}  // namespace

void buildFriendsScreen(MenuBuild& menu) { FriendsScreenBuilder(menu).build(); }

void buildInvitationDialog(MenuBuild& menu) {
    FrontDoorUi& ui = menu.ui;
    Transform& p = ui.dialog("InvitationDialog", menu.root, {1000, 560}, "InvitationTitle", "Message from a friend");
    GameObject& shade = p.parent()->gameObject();
    auto& dialog = shade.addComponent<PhotonChatListener>();
    // The component lives on the outer object, the one that is scaled, and not on the inner panel.
    auto& text = ui.label("InvitationText", p, at({0, 80}, {900, 100}), "", 42, Color::white(), true);
    text.wrap = true;
    dialog.text = &text;
    // The coin and the amount after it, clear of each other.
    auto& coin = ui.element("InvitationCoin", p, at({-70, -25}, {64, 64}));
    ui.picture(coin.gameObject(), Texture::fromImage(screens::coinPicture(96)));
    dialog.payoutCoin = &coin.gameObject();
    // The text box starts at 126 - 150 = -24 and the coin ends at -70 + 32 = -38, so 14 units stay
    // free. Left alignment keeps the amount beside the coin whatever its length.
    auto& payout = ui.label("PayoutCoinsText", p, at({126, -25}, {300, 64}), "", 44, Color::fromBytes(255, 220, 110), true);
    payout.alignment = ui::Text::Alignment::MiddleLeft;
    dialog.payoutCoinsText = &payout;
    // dialog is a reference to the component, so the captured reference stays good after this
    // function returns. The word passed on is the answer hideDialog() receives, so it has to match
    // what that method expects.
    dialog.acceptButton = &ui.button("AcceptButton", p, at({-190, -170}, {320, 96}), "Accept", ButtonStyle::Primary,
                                     [&dialog] { dialog.hideDialog("accepted"); })
                               .gameObject();
    dialog.rejectButton = &ui.button("RejectButton", p, at({190, -170}, {320, 96}), "Reject", ButtonStyle::Danger,
                                     [&dialog] { dialog.hideDialog("rejected"); })
                               .gameObject();
    // OK spans -160 to 160 and would lie over both Accept and Reject, so it is shown in place of
    // the pair and not beside it.
    dialog.okButton =
        &ui.button("OkButton", p, at({0, -170}, {320, 96}), "OK", ButtonStyle::Primary, [&dialog] { dialog.hideDialog("ok"); })
             .gameObject();
    // Shown and hidden by its scale: the dialog stays active to receive messages at any time.
    shade.setActive(true);
    shade.transform().setLocalScale(Vector3::zero());
    auto& animator = shade.addComponent<Animator>();
    // The empty path means the animated object itself. Showing starts at 0.6 and not at zero, so
    // the dialog pops in.
    animator.addState("InvitationDialogShow", kDialogSeconds).scale("", {0.6f, 0.6f, 1}, Vector3::one(), {.ease = Ease::OutBack});
    // Gives only the target, so hiding starts from the scale the dialog has at that moment, even
    // halfway through showing.
    animator.addState("InvitationDialogHide", kDialogSeconds).scaleTo("", {0, 0, 1}, {.ease = Ease::InBack});
    dialog.animator = &animator;
    // Read once, while the menu is built: a canvas the manager gets later does not reach the
    // dialog through this line.
    dialog.matchPlayersCanvas = GameManager::Instance().MatchPlayersCanvas;
}

}  // namespace pool::game
