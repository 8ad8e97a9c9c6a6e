// PlayFabManager: the bulk invitation of social-network friends and its saved answer, and the
// inbox's friends.

#include "game/social/InvitationList.h"
#include "game/social/MessageInboxPanel.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/social/SocialPlatform.h"

#include <memory>

namespace pool::game {

void PlayFabManager::inviteFriends() {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::warn("social: no social network for the invitation");
    platform::social::AppRequestParams invitation{"Zumo Invite friends", {}, {"app_non_users"}, 0, "", ""};
    // A failed request ends here with its message. A cancelled one may carry no error, so the raw
    // answer goes on to HandleResult, which recognises it by its empty list of recipients.
    social->appRequest(invitation, whileAlive([this](const platform::social::AppRequestResult& result) {
        if (!result.error.empty()) return log::info("social: the invitation failed: {}", result.error);
        HandleResult(result.rawResult);
    }));
}

// A cancelled invitation returns before the assignment, so the list of an earlier invitation
// stays. Otherwise the new list replaces the old one in memory before it is saved, and the game
// can use it even when there is no data folder or the write fails.
void PlayFabManager::HandleResult(const std::string& rawResult) {
    std::vector<std::string> invited = platform::social::recipientsOfAnswer(rawResult);
    if (invited.empty()) return log::info("social: the invitation went to nobody (cancelled)");
    GameManager::Instance().listOfStoredFriendIDs = invited;
    auto* storage = this->storage();
    if (!storage) return log::warn("social: no data folder; the invited friends are not saved");
    if (!writeInvitationList(invitationListPath(storage->persistentDataPath()), invited))
        log::warn("social: the invited friends could not be saved");
}

// Works in two stages: the friends list first, then one data request for each friend to learn the
// name. The inbox does not wait for the second stage; names that come later are put into their
// rows one by one.
void PlayFabManager::GetFacebookFriends() {
    backend_->getFriendsList(
        true,
        whileAlive([this](const std::vector<platform::backend::FriendInfo>& friends) {
            // The data callbacks share ownership of the names, because they can run after this
            // callback has returned. The vector has its full size from the start, so answers may
            // come in any order and each still finds its slot i.
            auto names = std::make_shared<std::vector<std::string>>(friends.size());
            std::vector<std::string> socialIds, playerIds;
            for (std::size_t i = 0; i < friends.size(); ++i) {
                socialIds.push_back(friends[i].socialId);
                playerIds.push_back(friends[i].displayName);
                // The friend's display name serves as the player id for the data request. It is
                // captured as a copy, since the friends list is only borrowed for this callback.
                const std::string id = friends[i].displayName;
                backend_->getUserData(
                    id,
                    whileAlive([names, i, id](const UserData& data) {
                        auto name = data.find("PlayerName");
                        if (name == data.end()) return;
                        (*names)[i] = name->second.value;
                        // The panel is looked up again when the answer comes, as it may have gone
                        // or been replaced since the request.
                        if (MessageInboxPanel* inbox = GameManager::Instance().messageInboxPanel)
                            inbox->updateName(static_cast<int>(i), name->second.value, id);
                    }),
                    whileAlive([](const BackendError& e) { log::info("inbox: a friend's data: {}", e.message); }));
            }
            // Names still on their way are empty strings here. The three lists share the index i,
            // which updateName uses later as the row, so their order must stay the same.
            if (MessageInboxPanel* inbox = GameManager::Instance().messageInboxPanel)
                inbox->addInboxMessage(socialIds, *names, playerIds);
        }),
        whileAlive([](const BackendError& e) { log::info("inbox: the friends list: {}", e.message); }));
}

void PlayFabManager::openRewardInvite() {
    if (MessageInboxPanel* inbox = GameManager::Instance().messageInboxPanel) inbox->ShowRewardInboxPanel();
}

}  // namespace pool::game
