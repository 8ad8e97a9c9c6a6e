#pragma once
// The inbox of invitation rewards: the back-end friends linked to a saved invited id, each with a
// collect button worth 500 coins once; the saved list is written back when the panel is closed.

#include "game/social/AliveGuard.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/web/Download.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pool::engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace pool::engine

namespace pool::game {

class PlayFabManager;

class MessageInboxPanel : public engine::Component {
  public:
    static constexpr int kRewardCoins = 500;

    engine::GameObject* list = nullptr;
    engine::GameObject* messagebox = nullptr;
    engine::GameObject* messageRow = nullptr;
    engine::GameObject* rewardInboxPanel = nullptr;
    engine::GameObject* noMessageLabel = nullptr;
    std::vector<engine::GameObject*> friendsObjects;
    PlayFabManager* playFabManager = nullptr;

    void start() override;
    void onDestroy() override;

    void ShowRewardInboxPanel();
    /// Fills the panel with the friends whose social id is in the saved list.
    void addInboxMessage(const std::vector<std::string>& socialIds, const std::vector<std::string>& names,
                         const std::vector<std::string>& playerIds);
    void updateName(int index, const std::string& name, const std::string& id);
    /// Looks the friend's picture up in his public data (by his back-end id).
    void getFriendImageUrl(const std::string& id, engine::ui::Image* image, engine::GameObject* imageObject);
    engine::Routine loadImage(std::string url, engine::ui::Image* image);
    void CollectRewardedCoins(const std::string& friendID);
    /// The close button: writes the saved list back.
    void CloseAndUpdateInbox();

    /// The saved list's file.
    std::filesystem::path listFile() const;

  private:
    std::vector<engine::GameObject*> rowOfFriend_;  // by friend index, null for no row
    std::vector<engine::DownloadHandle> downloads_;
    AliveGuard alive_;
};

}  // namespace pool::game
