/*
 * Shows the invited friends whose reward is still to be collected and pays it out.
 * addInboxMessage() loads the saved ids from disk into GameManager's list and builds a row for
 * each given friend found there; updateName() can fill in a name later, and each picture comes
 * from a back-end lookup followed by a download. Collecting takes the id off the list in memory
 * only. CloseAndUpdateInbox() writes that list back, so it has to run before addInboxMessage()
 * reads the file again, or collected friends reappear.
 */
#include "game/social/MessageInboxPanel.h"

#include "game/social/FacebookFriendsMenu.h"
#include "game/social/InvitationList.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/web/WebClient.h"

#include <algorithm>

namespace pool::game {

using namespace engine;

namespace {

constexpr float kPixelsPerUnit = 32;
constexpr float kRowHeight = 120;

GameObject* childNamed(GameObject& row, const char* name) {
    Transform* t = row.transform().find(name);
    return t ? &t->gameObject() : nullptr;
}

// Creates the list empty on first use, so callers can read and change it without testing for its
// absence.
std::vector<std::string>& savedList() {
    auto& stored = GameManager::Instance().listOfStoredFriendIDs;
    if (!stored) stored.emplace();
    return *stored;
}

}  // namespace

void MessageInboxPanel::start() {
    GameManager& gm = GameManager::Instance();
    gm.messageInboxPanel = this;
    playFabManager = gm.playfabManager;
}

void MessageInboxPanel::onDestroy() {
    GameManager& gm = GameManager::Instance();
    if (gm.messageInboxPanel == this) gm.messageInboxPanel = nullptr;
    // Downloads still running are cancelled, and ending the guard cuts off back-end answers that
    // would start new ones.
    for (auto& d : downloads_) d->cancel();
    alive_.end();
}

std::filesystem::path MessageInboxPanel::listFile() const {
    auto* storage = engine().system<StorageSystem>();
    // Without a storage system the bare file name is used, which resolves against the working
    // directory.
    return storage ? invitationListPath(storage->persistentDataPath()) : std::filesystem::path(kInvitationListFile);
}

void MessageInboxPanel::ShowRewardInboxPanel() {
    if (rewardInboxPanel) rewardInboxPanel->setActive(true);
}

// The three lists run in parallel by index. names must be at least as long as socialIds; playerIds
// may be shorter, and the social id then stands in for the picture lookup.
void MessageInboxPanel::addInboxMessage(const std::vector<std::string>& socialIds, const std::vector<std::string>& names,
                                        const std::vector<std::string>& playerIds) {
    savedList() = readInvitationList(listFile()).ids;
    const auto& saved = savedList();
    if (list) {
        for (Transform* child : list->transform().children()) scene().destroy(child->gameObject());
    }
    friendsObjects.clear();
    // Indexed like socialIds, with null for friends who get no row, while friendsObjects holds
    // only the rows built. If the first and third of three friends are saved, friendsObjects has
    // two entries and rowOfFriend_ has a row, null and a row.
    rowOfFriend_.assign(socialIds.size(), nullptr);
    if (messagebox) messagebox->setActive(true);
    // The label depends on the saved list, not on the rows: a saved id that matches no given
    // friend still hides it.
    if (noMessageLabel) noMessageLabel->setActive(saved.empty());
    if (!messageRow || !list) return;
    for (std::size_t i = 0; i < socialIds.size(); ++i) {
        if (std::find(saved.begin(), saved.end(), socialIds[i]) == saved.end()) continue;
        GameObject& row = scene().instantiate(*messageRow);
        row.setName("InboxRow" + std::to_string(i));
        if (auto* name = childNamed(row, "FriendName")) name->getComponent<ui::Text>()->text = names[i];
        if (auto* script = row.getComponent<PlayFabFriendScript>()) script->playfabID = socialIds[i];
        if (auto* collect = childNamed(row, "CollectRewardButton")) {
            auto* button = collect->getComponent<ui::Button>();
            // Clears any listeners copied from the template row, so a press collects for this
            // friend alone. The id is captured by copy because socialIds need not outlive this
            // call.
            button->onClick.removeAllListeners();
            button->onClick.addListener([this, id = socialIds[i]] { CollectRewardedCoins(id); });
        }
        GameObject* avatar = childNamed(row, "FriendAvatar");
        // The picture is looked up by the friend's back-end id: his social id names no player.
        getFriendImageUrl(i < playerIds.size() ? playerIds[i] : socialIds[i],
                          avatar ? avatar->getComponent<ui::Image>() : nullptr, avatar);
        row.transform().setParent(&list->transform(), false);
        row.transform().setLocalScale({1, 1, 1});
        // The count of rows so far gives the position: the first is at 0, the second at -120, the
        // third at -240. Skipped friends leave no gap, but a row hidden for want of a name keeps
        // its slot.
        if (auto* rect = row.getComponent<ui::RectTransform>())
            rect->setAnchoredPosition({0, -kRowHeight * static_cast<float>(friendsObjects.size())});
        // A friend without a name stays hidden until updateName() brings one.
        row.setActive(!names[i].empty());
        friendsObjects.push_back(&row);
        rowOfFriend_[i] = &row;
    }
}

// index is the friend's position in the last socialIds, not the row's place on screen. Positions
// out of range or without a row are ignored.
void MessageInboxPanel::updateName(int index, const std::string& name, const std::string&) {
    if (index < 0 || static_cast<std::size_t>(index) >= rowOfFriend_.size() || !rowOfFriend_[index]) return;
    GameObject& row = *rowOfFriend_[index];
    row.setActive(true);
    if (auto* label = childNamed(row, "FriendName")) label->getComponent<ui::Text>()->text = name;
}

void MessageInboxPanel::getFriendImageUrl(const std::string& id, ui::Image* image, GameObject* imageObject) {
    if (!playFabManager) return;
    playFabManager->backend().getUserData(
        id,
        alive_.wrap([this, image, imageObject](const platform::backend::UserData& data) {
            // The avatar object is shown once the data arrives, even if it holds no picture
            // address; the image then keeps its present sprite.
            if (imageObject) imageObject->setActive(true);
            auto url = data.find("PlayerAvatarUrl");
            if (url != data.end() && image) startRoutine(loadImage(url->second.value, image));
        }),
        [](const platform::backend::BackendError& e) { log::info("inbox: a friend's data: {}", e.message); });
}

Routine MessageInboxPanel::loadImage(std::string url, ui::Image* image) {
    auto* web = engine().system<WebClient>();
    if (!web) co_return;
    DownloadHandle picture = web->downloadImage(url);
    // Kept so that onDestroy() can cancel it.
    downloads_.push_back(picture);
    co_await picture->wait();
    if (!picture->succeeded()) {
        log::info("inbox: a friend's picture: {}", picture->error().message);
        co_return;
    }
    image->sprite = Sprite::of(Texture::fromImage(picture->image()), kPixelsPerUnit);
}

void MessageInboxPanel::CollectRewardedCoins(const std::string& friendID) {
    auto& saved = savedList();
    auto found = std::find(saved.begin(), saved.end(), friendID);
    if (found == saved.end()) return;  // collected already
    // Removed before the claim, so a second press finds no entry and claims nothing.
    saved.erase(found);
    if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->claimReward("inbox", friendID);
}

void MessageInboxPanel::CloseAndUpdateInbox() {
    if (!writeInvitationList(listFile(), savedList())) log::warn("inbox: the invited friends could not be saved");
}

}  // namespace pool::game
