/*
 * Fills and runs the friends screen: rows are copied from templates, wired to per-friend actions,
 * and completed later as names, pictures and presence arrive. friendsObjects holds the rows in
 * creation order, and a row's position there is the index that asynchronous answers use to find
 * it. generation_ goes up when the list is filled or closed, so an answer carrying an older number
 * finds no row. Back-end and download successes go through alive_, which silences them once the
 * component is destroyed. The free-coins panel works from selectedFriend, set when the panel is
 * requested and still read after the screen has closed.
 */
#include "game/i18n/GameLocalization.h"
#include "game/i18n/TextFixer.h"
#include "game/social/FacebookFriendsMenu.h"

#include "game/screens/InitMenuScript.h"
#include "game/social/CountDownTimer.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/web/WebClient.h"
#include "platform/social/SocialPlatform.h"

#include <algorithm>
#include <cctype>

namespace pool::game {

using namespace engine;

namespace {

constexpr float kAvatarPixelsPerUnit = 32;

Transform* childNamed(const GameObject& row, std::string_view name) { return row.transform().find(name); }

// Null both when the child is missing and when it lacks the component, so callers need a single
// test.
template <typename T>
T* childComponent(const GameObject& row, std::string_view name) {
    Transform* child = childNamed(row, name);
    return child ? child->gameObject().getComponent<T>() : nullptr;
}

/// Gives the row's button exactly one action.
void onlyAction(const GameObject& row, std::string_view button, std::function<void()> action) {
    // Listeners add up, so the old ones are removed first; otherwise one press would also run
    // whatever the button carried before.
    auto* b = childComponent<ui::Button>(row, button);
    if (!b) return log::warn("friends: a row without its '{}'", button);
    b->onClick.removeAllListeners();
    b->onClick.addListener(std::move(action));
}

// Folds byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for non-ASCII text.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Accepts null, so a scene may leave out optional parts such as the hint or a label.
void setShown(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// A missing key and an empty value look the same to callers: both give "".
std::string recordOf(const PlayFabManager::UserData& data, const std::string& key) {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second.value;
}

}  // namespace

void PlayFabFriendScript::awake() {
    // Marks that are already set are kept. A row copied from the template arrives with both null,
    // so the lookup runs for it among its own children.
    if (!statusIndicator) statusIndicator = childComponent<ui::Image>(gameObject(), "StatusIndicator");
    if (!statusIndicatorText) statusIndicatorText = childComponent<ui::Text>(gameObject(), "StatusText");
}

// Reads the name back through TextFixer, the counterpart of TextFixer::show in makeRow and
// updateName, rather than taking the label's text directly.
std::string friendRowName(const GameObject& row) {
    auto* name = childComponent<ui::Text>(row, "FriendName");
    return name ? TextFixer::sourceOf(*name) : std::string();
}

void FacebookFriendsMenu::start() {
    GameManager::Instance().facebookFriendsMenu = this;
    if (!playFabManager) playFabManager = GameManager::Instance().playfabManager;
    if (playFabManager) playFabManager->facebookFriendsMenu = this;
    if (filterInputField) filterInputField->onValueChanged.addListener([this](const std::string&) { FilterFriends(); });
}

void FacebookFriendsMenu::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // The shared pointers are cleared only while they still name this menu, so one that has
    // registered since keeps its place.
    if (gm.facebookFriendsMenu == this) gm.facebookFriendsMenu = nullptr;
    if (gm.playfabManager && gm.playfabManager->facebookFriendsMenu == this) gm.playfabManager->facebookFriendsMenu = nullptr;
    for (auto& download : downloads_) download->cancel();
    alive_.end();
}

// Index and generation must both fit. For example, a picture requested for row 2 in generation 5
// gets null after hideFriends has moved to 6, even if a new list has a row 2.
GameObject* FacebookFriendsMenu::rowOf(std::size_t index, unsigned generation) const {
    if (generation != generation_ || index >= friendsObjects.size()) return nullptr;
    return friendsObjects[index];
}

GameObject& FacebookFriendsMenu::makeRow(GameObject& rowTemplate, const std::string& name) {
    GameObject& row = scene().instantiate(rowTemplate, std::nullopt, std::nullopt, list);
    // The scale is set again after the row is placed under the list, so that it does not depend on
    // the template's or the parent's.
    row.transform().setLocalScale(Vector3::one());
    row.setActive(true);
    if (auto* text = childComponent<ui::Text>(row, "FriendName")) TextFixer::show(*text, name);
    return row;
}

// Starts a new generation before making rows, so answers for the previous list no longer match.
// names may be shorter than ids: with 3 ids and 2 names, the third row gets an empty name and
// stays hidden until updateName supplies one.
void FacebookFriendsMenu::addPlayFabFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                                            const std::vector<std::string>& /*socialIds*/) {
    friendsObjects.clear();
    removedRows_ = 0;
    ++generation_;
    setShown(friendsMenu, true);
    setShown(mainMenu, false);
    if (!friendTemplate || !list) return log::warn("friends: the screen has no row template");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Copied because the button actions below outlive the vectors passed in.
        const std::string id = ids[i];
        const std::string name = i < names.size() ? names[i] : std::string();
        GameObject& row = makeRow(*friendTemplate, name);
        if (auto* script = row.getComponent<PlayFabFriendScript>()) script->playfabID = id;
        GameObject* rowPtr = &row;
        onlyAction(row, "InviteFriendButton", [this, id] { ChallengeFriend(id); });
        onlyAction(row, "DeleteFriend", [this, id, name, rowPtr] { RemoveFriend(id, name, rowPtr); });
        onlyAction(row, "RequestCoins", [this, id] { FreeCoinsPanel(id); });
        // The row must be in the list before its picture is requested: the index passed is its
        // position, and rowOf rejects an index that is not there yet.
        friendsObjects.push_back(&row);
        getFriendImageUrl(id, friendsObjects.size() - 1);
        if (name.empty()) row.setActive(false);  // shown when its name arrives
    }
    showEmptyHint();
}

void FacebookFriendsMenu::showEmptyHint() {
    // Removed rows stay in friendsObjects, so the list counts as empty when all have been removed:
    // 3 rows with 3 removals shows the hint, 3 with 2 does not. An empty list with no removals
    // shows it too.
    setShown(emptyHint, friendsObjects.size() == removedRows_);
}

// Also reveals a row that addPlayFabFriends hid for want of a name. An index past the end is
// ignored.
void FacebookFriendsMenu::updateName(std::size_t index, const std::string& name, const std::string& /*id*/) {
    GameObject* row = rowOf(index, generation_);
    if (!row) return;
    row->setActive(true);
    if (auto* text = childComponent<ui::Text>(*row, "FriendName")) TextFixer::show(*text, name);
}

void FacebookFriendsMenu::getFriendImageUrl(const std::string& id, std::size_t row) {
    if (!playFabManager) return;
    const unsigned generation = generation_;
    playFabManager->backend().getUserData(
        id,
        alive_.wrap([this, row, generation](const PlayFabManager::UserData& data) {
            if (!rowOf(row, generation)) return;
            // The avatar is switched on even when the friend has no picture address, so whatever
            // image the template carries shows in that case.
            if (Transform* avatar = childNamed(*rowOf(row, generation), "FriendAvatar")) avatar->gameObject().setActive(true);
            const std::string url = recordOf(data, "PlayerAvatarUrl");
            // loadImage takes the current generation itself; the check above has just shown that
            // it is still the one this request began with.
            if (!url.empty()) loadImage(url, row);
        }),
        [](const platform::backend::BackendError& e) { log::info("friends: a friend's picture: {}", e.message); });
}

void FacebookFriendsMenu::loadImage(const std::string& url, std::size_t row) {
    auto* web = engine().system<WebClient>();
    if (!web) return;
    const unsigned generation = generation_;
    downloads_.push_back(web->downloadImage(
        url,
        alive_.wrap([this, row, generation](const engine::Image& picture) {
            GameObject* r = rowOf(row, generation);
            // The row is looked up again here because the screen may have closed or been refilled
            // during the download.
            auto* image = r ? childComponent<ui::Image>(*r, "FriendAvatar") : nullptr;
            if (image) image->sprite = Sprite::of(Texture::fromImage(picture), kAvatarPixelsPerUnit);
        }),
        [url](const WebError& e) { log::info("friends: a picture did not download: {}", e.message); }));
    // Finished handles are dropped at each new download, which keeps the list from growing;
    // onDestroy cancels those that remain.
    std::erase_if(downloads_, [](const DownloadHandle& d) { return d->done(); });
}

void FacebookFriendsMenu::showFriends() {
    setShown(friendsMenu, true);
    setShown(mainMenu, false);
    scrollToTop();
}

void FacebookFriendsMenu::AddFacebookFriend(const std::string& name, const std::string& id, const std::string& avatarUrl) {
    if (!name.empty() && inviteTemplate && list) {
        GameObject& row = makeRow(*inviteTemplate, name);
        onlyAction(row, "InviteFriendButton", [this, id] { inviteSocialFriend(id); });
        // Invite rows share the list and its numbering with back-end friends: after 4 of those,
        // the first invite row has index 4.
        friendsObjects.push_back(&row);
        loadImage(avatarUrl, friendsObjects.size() - 1);
    }
    showEmptyHint();
    scrollToTop();
}

void FacebookFriendsMenu::updateFriendStatus(int status, const std::string& id) {
    if (status != 0 && status != 2) return;
    const bool online = status == 2;
    for (GameObject* row : friendsObjects) {
        auto* script = row->getComponent<PlayFabFriendScript>();
        // Rows without the script, such as those made from a template that lacks it, have no
        // presence to show and are passed over.
        if (!script || script->playfabID != id) continue;
        if (script->statusIndicatorText) script->statusIndicatorText->text = localizedLine(engine(), online ? "Online" : "Offline");
        if (script->statusIndicator) script->statusIndicator->color = online ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    }
}

void FacebookFriendsMenu::FilterFriends() {
    const std::string search = lowered(filterInputField ? filterInputField->text() : std::string());
    for (GameObject* row : friendsObjects) {
        const std::string name = friendRowName(*row);
        // A row still waiting for its name is left alone, so typing does not reveal a blank row.
        // For the others the match may be anywhere in the name: "AN" finds "Joanna".
        if (name.empty()) continue;
        row->setActive(lowered(name).find(search) != std::string::npos);
    }
    scrollToTop();
}

void FacebookFriendsMenu::hideFriends() {
    // The search is cleared while the rows still exist, because a change of text can run
    // FilterFriends, which walks friendsObjects.
    if (filterInputField) filterInputField->setText("");
    for (GameObject* row : friendsObjects) scene().destroy(*row);
    friendsObjects.clear();
    ++generation_;
    setShown(friendsMenu, false);
    setShown(mainMenu, true);
}

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
    hideFriends();
    GameManager& gm = GameManager::Instance();
    // The flag and the friend's id are stored before the table selection opens, so both are in
    // place for whatever reads them from there on.
    gm.inviteFriendActivated = true;
    gm.challengedFriendID = id;
    if (gm.initMenuScript) gm.initMenuScript->showSelectTableScene(true);
}

void FacebookFriendsMenu::RemoveFriend(const std::string& id, const std::string& /*name*/, GameObject* row) {
    if (!confirmDialog) return;
    // The name comes from the row rather than the parameter, which was captured when the row was
    // made and may have been empty then.
    if (confirmDialogText)
        showLocalizedSentence(*confirmDialogText, engine(), "Remove " + friendRowName(*row) + " from your friends?",
                              "إزالة " + friendRowName(*row) + " من أصدقائك؟");
    if (confirmDialogButton) {
        // One action for this row: an earlier opening of the dialog must not remove another friend too.
        confirmDialogButton->onClick.removeAllListeners();
        const unsigned generation = generation_;
        confirmDialogButton->onClick.addListener([this, id, row, generation] {
            // The row pointer is used only within the generation it was taken from; after a close
            // or refill, confirming just hides the dialog.
            if (generation == generation_) removeFriendRequest(id, row);
            setShown(confirmDialog, false);
        });
    }
    confirmDialog->setActive(true);
}

void FacebookFriendsMenu::removeFriendRequest(const std::string& id, GameObject* row) {
    if (!playFabManager) return;
    const unsigned generation = generation_;
    playFabManager->backend().removeFriend(
        id,
        alive_.wrap([this, row, generation] {
            if (generation != generation_) return;
            // The row is hidden, not erased: erasing it would shift the later rows and send
            // pictures still on their way to the wrong friends. removedRows_ makes up for it in
            // showEmptyHint.
            row->setActive(false);
            ++removedRows_;
            showEmptyHint();
        }),
        [](const platform::backend::BackendError& e) { log::info("friends: remove friend: {}", e.message); });
}

// Resets both buttons and labels first, because showCoolDown leaves them untouched when there is
// no record. The panel itself opens only when the player's own data arrives, so a failed request
// leaves it closed.
void FacebookFriendsMenu::FreeCoinsPanel(const std::string& id) {
    selectedFriend = id;
    if (sentBtn) sentBtn->interactable = true;
    if (requestBtn) requestBtn->interactable = true;
    setShown(sentLabel, false);
    setShown(requestLabel, false);
    if (!playFabManager) return;
    playFabManager->backend().getUserData(
        playFabManager->PlayFabId,
        alive_.wrap([this, id](const PlayFabManager::UserData& data) {
            // If another friend was chosen while this answer was on its way, it is dropped, so the
            // panel never mixes one friend's cool-downs with another's id.
            if (id != selectedFriend) return;
            setShown(CoinsPanel, true);
            // The records are kept per friend under the player: for the id "A1" the keys are
            // "sentToA1" and "requestFromA1".
            sentString = recordOf(data, "sentTo" + id);
            requestString = recordOf(data, "requestFrom" + id);
            showCoolDown(sentString, sentLabel, sentBtn, "sentTo");
            showCoolDown(requestString, requestLabel, requestBtn, "requestFrom");
            traceFreeCoinsPanel();
        }),
        [](const platform::backend::BackendError& e) { log::info("friends: the free-coins panel: {}", e.message); });
}

void FacebookFriendsMenu::showCoolDown(const std::string& record, GameObject* label, ui::Button* button,
                                       const char* type) {
    if (record.empty()) return;
    // The manager turns the stored text into seconds left; zero or less means the wait is over,
    // and the button is freed and the record handed back to the manager for resetting.
    const double remaining = playFabManager->convertStringToDateTimeInSeconds(record);
    if (remaining <= 0) {
        setShown(label, false);
        if (button) button->interactable = true;
        playFabManager->setPlayerCoinRequestedRegisteredTimeToNull(selectedFriend, type);
    } else {
        setShown(label, true);
        if (button) button->interactable = false;
    }
    if (auto* timer = label ? label->getComponent<CountDownTimer>() : nullptr) timer->setTime(remaining);
}

void FacebookFriendsMenu::traceFreeCoinsPanel() const {
    auto state = [](const ui::Button* button) { return std::string(!button || button->interactable ? "ready" : "waiting"); };
    auto secondsLeft = [](const GameObject* label) {
        // A hidden label counts as 0 seconds, since its timer may hold an old value. The cast
        // drops the fraction: 59.9 is traced as 59.
        auto* timer = label && label->activeSelf() ? label->getComponent<CountDownTimer>() : nullptr;
        return static_cast<std::int64_t>(timer ? timer->timeLeft : 0);
    };
    traceStep(runningTrace(), "freeCoins", {{"friend", selectedFriend},
                                            {"gift", state(sentBtn)},
                                            {"giftSecondsLeft", secondsLeft(sentLabel)},
                                            {"request", state(requestBtn)},
                                            {"requestSecondsLeft", secondsLeft(requestLabel)}});
}

void FacebookFriendsMenu::closeCoinsPanel() {
    setShown(CoinsPanel, false);
    setShown(sentLabel, false);
    setShown(requestLabel, false);
}

// hideFriends leaves selectedFriend as it is, so this method and its callers can still use it
// after the rows are gone.
void FacebookFriendsMenu::leaveForCoins() {
    hideFriends();
    GameManager& gm = GameManager::Instance();
    gm.inviteFriendActivated = true;
    closeCoinsPanel();
    gm.challengedFriendID = selectedFriend;
}

void FacebookFriendsMenu::SendCoins() {
    leaveForCoins();
    if (!playFabManager) return;
    playFabManager->sendCoinsToFriends(selectedFriend, "50;");
    // The type word must match the key prefix FreeCoinsPanel reads, or the cool-down would not be
    // found on the next opening.
    playFabManager->setPlayerCoinRequestedRegisteredTime(selectedFriend, "sentTo");
}

void FacebookFriendsMenu::AskForCoins() {
    leaveForCoins();
    if (!playFabManager) return;
    playFabManager->askCoinsFromFriends(selectedFriend, "50;");
    playFabManager->setPlayerCoinRequestedRegisteredTime(selectedFriend, "requestFrom");
}

void FacebookFriendsMenu::inviteSocialFriend(const std::string& id) {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::warn("friends: no social network for the invitation");
    platform::social::AppRequestParams invitation;
    invitation.message = std::string(StaticStrings::facebookInviteMessage);
    invitation.to = {id};
    // The reward is claimed only after an invitation that was neither cancelled nor failed. The
    // manager is looked up afresh when the answer comes, as it may have changed or gone by then.
    social->appRequest(invitation, alive_.wrap([id](const platform::social::AppRequestResult& r) {
        if (r.cancelled || !r.error.empty()) return;
        if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->claimReward("invite", id);
    }));
}

void FacebookFriendsMenu::InviteFriends() {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::warn("friends: no social network for the invitation");
    platform::social::AppRequestParams invitation;
    invitation.message = "Hey! Come and play this awesome game!";
    invitation.data = "";
    invitation.title = "Karomix";
    // The result is ignored: unlike inviteSocialFriend, this general invitation claims no reward.
    social->appRequest(invitation, [](const platform::social::AppRequestResult&) {});
}

void FacebookFriendsMenu::scrollToTop() {
    // The search includes inactive objects, so the list can be reset even while the screen is
    // hidden. Vertical position 1 is the top, horizontal 0 the left edge.
    GameObject* mask = scene().findIncludingInactive("FriendsMask");
    auto* scroll = mask ? mask->getComponent<ui::ScrollRect>() : nullptr;
    if (!scroll) return;
    scroll->setHorizontalNormalizedPosition(0);
    scroll->setVerticalNormalizedPosition(1);
}

}  // namespace pool::game
