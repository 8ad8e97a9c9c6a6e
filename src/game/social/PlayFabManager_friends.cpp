// PlayFabManager: the friends list of the friends screen, its names, and the presence list the
// chat service reports on.

#include "game/social/FacebookFriendsMenu.h"
#include "game/social/FacebookManager.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"

namespace pool::game {

void PlayFabManager::GetPlayfabFriends() {
    backend_->getFriendsList(
        true, whileAlive([this](const std::vector<platform::backend::FriendInfo>& friends) { showPlayfabFriends(friends); }),
        whileAlive([](const BackendError& e) { log::info("friends: the list: {}", e.message); }));
}

// Replaces the watched friends, asks for each name separately and fills the screen. The list is
// shown with blank names first, and each name is put in when its reply arrives.
void PlayFabManager::showPlayfabFriends(const std::vector<platform::backend::FriendInfo>& friends) {
    GameManager& gm = GameManager::Instance();
    std::vector<std::string> ids;
    for (const auto& f : friends) ids.push_back(f.playerId);
    // One blank name for each id, so that both lists have the same length and updateName has a row
    // to fill.
    const std::vector<std::string> names(ids.size());

    // Must run while friendsIDForStatus still holds the old list; otherwise friends no longer on
    // it would stay watched.
    if (chat_ && !gm.friendsIDForStatus.empty()) chat_->removeFriends(gm.friendsIDForStatus);
    for (std::size_t i = 0; i < friends.size(); ++i) {
        // The display name serves as the player id here, because writeIdentity sets it to the
        // account's own id. Replies can come in any order, so each carries its row index and id.
        backend_->getUserData(friends[i].displayName, whileAlive([i, id = ids[i]](const UserData& data) {
                                  auto name = data.find("PlayerName");
                                  // Fetched again for each reply, since the screen may have closed
                                  // in the meantime.
                                  FacebookFriendsMenu* screen = GameManager::Instance().facebookFriendsMenu;
                                  if (screen && name != data.end()) screen->updateName(i, name->second.value, id);
                              }),
                              whileAlive([](const BackendError& e) { log::info("friends: a friend's name: {}", e.message); }));
    }
    traceStep(trace, "friends", {{"count", static_cast<std::int64_t>(ids.size())}});
    // Kept for the next call, which removes exactly these ids. This happens even if the screen is
    // gone, so presence does not depend on it.
    gm.friendsIDForStatus = ids;
    if (chat_ && !ids.empty()) chat_->addFriends(ids);

    FacebookFriendsMenu* screen = gm.facebookFriendsMenu;
    if (!screen) return log::info("friends: the list arrived without its screen");
    screen->addPlayFabFriends(ids, names, {});
    // After a Facebook login the next step is left to fbManager if there is one; in the other
    // cases the screen is shown right away.
    if (storage() && storage()->preferences().getString("LoggedType") == loggedTypeName(LoginKind::Facebook))
        fbManager ? fbManager->getFacebookInvitableFriends() : screen->showFriends();
    else
        screen->showFriends();
}

}  // namespace pool::game
