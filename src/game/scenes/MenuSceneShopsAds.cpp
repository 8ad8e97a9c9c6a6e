/*
 * Adds the shops, the invitation entry and the reward inbox to the menu while it is built. Shop
 * screens come from buildShopScreens; the other two are made here and pass their clicks to the
 * menu's controller. The inbox is split in two: a panel that is shown and hidden, and a
 * MessageInboxPanel on a separate object that holds pointers to the panel's parts.
 */
#include "game/scenes/MenuSceneShopsAds.h"

#include "game/scenes/MenuScene.h"
#include "game/screens/InitMenuScript.h"
#include "game/screens/MenuPictures.h"
#include "game/shop/ShopScreens.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/InviteRewardTextScript.h"
#include "game/social/MessageInboxPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

const Color kMuted = Color::fromBytes(200, 226, 212);  // quiet texts
// The width of the message area and the basis for a row. The row template takes 10 off the height
// and is 100 high.
constexpr Vector3 kRow{1000, 110};

ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

/// The bulk invitation entry and the label of what an invitation pays.
void buildInviteEntry(MenuBuild& menu) {
    // Captures the controller and not the MenuBuild, which serves only while the menu is being
    // built.
    GameObject& invite = menu.addMenuEntry("InviteFriendsButton", "Invite friends", [&m = menu.menu] { m.InviteFBFriend(); });
    // Relies on the entry having a child named "Text" with a Text component; neither is checked,
    // so renaming that child breaks this line.
    auto* label = invite.transform().find("Text")->gameObject().getComponent<ui::Text>();
    // Smaller type and wrapping let a longer text fit on the button.
    label->fontSize = 26;
    label->wrap = true;
    label->gameObject().addComponent<InviteRewardTextScript>();
}

/// The inbox panel with its row template, and the entry that opens and fills it.
void buildInbox(MenuBuild& menu) {
    FrontDoorUi& ui = menu.ui;
    Transform& p = ui.dialog("RewardInboxPanel", menu.root, {1160, 820}, "InboxTitle", "Invitation rewards");
    GameObject& panel = p.parent()->gameObject();
    // The panel starts hidden; its component lives on an object that runs from the scene's start.
    auto& inbox = ui.element("MessageInboxPanel", menu.root, at({}, {1, 1})).gameObject().addComponent<MessageInboxPanel>();
    inbox.rewardInboxPanel = &panel;
    // Spans 300 down to -260 in the panel, which leaves 25 units above the Close button.
    GameObject& box = ui.element("MessageBox", p, at({0, 20}, {kRow.x, 560})).gameObject();
    inbox.messagebox = &box;
    GameObject& list = ui.element("InboxList", box.transform(), {{0.5f, 1}, {0.5f, 1}, {}, {kRow.x, 560}}).gameObject();
    inbox.list = &list;
    // A child of the box beside the list, not inside it, so emptying the list does not remove it.
    auto& none = ui.label("NoMessageLabel", box.transform(), at({0, 0}, {900, 120}),
                          "No rewards yet: invite friends, and collect when they play", 34, kMuted);
    none.wrap = true;
    inbox.noMessageLabel = &none.gameObject();

    // Kept outside the list so that the pattern is not taken for a message.
    GameObject& row = ui.element("InboxRowTemplate", p, {{0.5f, 1}, {0.5f, 1}, {}, kRow - Vector3{0, 10}}).gameObject();
    ui.panel(row, Color::fromBytes(40, 58, 82, 240), Color::fromBytes(22, 32, 48, 240), 24);
    row.addComponent<PlayFabFriendScript>();
    auto& avatar = ui.element("FriendAvatar", row.transform(), {{0, 0.5f}, {0, 0.5f}, {20, 0}, {84, 84}});
    ui.picture(avatar.gameObject(), {}).color = Color::fromBytes(70, 84, 104);
    // Switched off, but its space stays reserved: the name starts at 124, which is 20 + 84 + 20.
    avatar.gameObject().setActive(false);
    auto& name = ui.label("FriendName", row.transform(), {{0, 0.5f}, {0, 0.5f}, {124, 0}, {520, 80}}, "", 38,
                          Color::white(), true);
    name.alignment = ui::Text::Alignment::MiddleLeft;
    // No action here, because the template stands for no particular reward; a real row needs its
    // own.
    ui.button("CollectRewardButton", row.transform(), {{1, 0.5f}, {1, 0.5f}, {-20, 0}, {300, 84}}, "Collect 500",
              ButtonStyle::Gold, {});
    row.setActive(false);
    inbox.messageRow = &row;
    // The inbox component does its closing work first, while the panel is still active, and then
    // the panel is hidden. Both captured objects belong to the scene and outlive this function.
    ui.button("CloseInboxButton", p, at({0, -330}, {300, 90}), "Close", ButtonStyle::Quiet, [&inbox, &panel] {
        inbox.CloseAndUpdateInbox();
        panel.setActive(false);
    });
    // The panel call comes before the one that shows the rewards; keep that order.
    menu.addMenuEntry("InboxButton", "Inbox", [&m = menu.menu] {
        m.RewardInvitePanel();
        m.showInboxRewards();
    });
}

}  // namespace

// Entries are stacked in the order they are added, so this order puts "Invite friends" above
// "Inbox".
void buildShopsAdsScreens(MenuBuild& menu) {
    buildShopScreens(menu);
    buildInviteEntry(menu);
    buildInbox(menu);
}

}  // namespace pool::game
