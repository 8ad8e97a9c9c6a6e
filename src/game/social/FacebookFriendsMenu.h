#pragma once
// The friends screen: the player's friends from the back-end with their names, pictures and
// presence, a search field, and per friend a challenge, a removal and the free-coins panel (a gift
// or a request, each once a day per friend). Social-network players also see friends who do not
// play yet, each with an invite button.

#include "game/social/AliveGuard.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/web/Download.h"

#include <memory>
#include <string>
#include <vector>

namespace pool::engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class PlayFabManager;

/// On every back-end friend's row: whose row it is and its presence marks.
class PlayFabFriendScript : public engine::Component {
  public:
    PlayFabFriendScript() = default;
    /// A row made from the template finds its own marks by their names ("StatusIndicator",
    /// "StatusText") when it wakes: a copy keeps no link into the template.
    PlayFabFriendScript(const PlayFabFriendScript& other) : engine::Component(other), playfabID(other.playfabID) {}

    std::string playfabID;
    engine::ui::Image* statusIndicator = nullptr;
    engine::ui::Text* statusIndicatorText = nullptr;

    void awake() override;
};

class FacebookFriendsMenu : public engine::Component {
  public:
    engine::Transform* list = nullptr;               // parent of the rows
    engine::GameObject* friendTemplate = nullptr;    // a back-end friend's row
    engine::GameObject* inviteTemplate = nullptr;    // a social-network friend to invite
    engine::GameObject* friendsMenu = nullptr;       // this screen
    engine::GameObject* mainMenu = nullptr;          // the screen it replaces
    engine::GameObject* emptyHint = nullptr;         // how to add a friend, while the list is empty
    engine::ui::InputField* filterInputField = nullptr;
    PlayFabManager* playFabManager = nullptr;

    engine::GameObject* confirmDialog = nullptr;
    engine::ui::Text* confirmDialogText = nullptr;
    engine::ui::Button* confirmDialogButton = nullptr;

    engine::GameObject* CoinsPanel = nullptr;
    engine::GameObject* sentLabel = nullptr;     // carries the gift's CountDownTimer
    engine::GameObject* requestLabel = nullptr;  // carries the request's CountDownTimer
    engine::ui::Button* sentBtn = nullptr;
    engine::ui::Button* requestBtn = nullptr;
    std::string selectedFriend;
    std::string sentString;
    std::string requestString;

    std::vector<engine::GameObject*> friendsObjects;  // the rows, in creation order

    void start() override;
    void onDestroy() override;

    void addPlayFabFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                           const std::vector<std::string>& socialIds);
    /// A friend's name arrived: the row at `index` shows it (a row that is gone is ignored).
    void updateName(std::size_t index, const std::string& name, const std::string& id);
    /// Reads the friend's picture address from the back-end and shows the picture on row `row`.
    void getFriendImageUrl(const std::string& id, std::size_t row);
    /// Downloads a picture into row `row`'s "FriendAvatar".
    void loadImage(const std::string& url, std::size_t row);
    void showFriends();
    /// A social-network friend who does not play yet: a row with the invite button.
    void AddFacebookFriend(const std::string& name, const std::string& id, const std::string& avatarUrl);
    /// Presence: 0 shows "Offline" in red, 2 "Online" in green; other codes change nothing.
    void updateFriendStatus(int status, const std::string& id);
    /// The search field changed: rows whose name does not hold the text are hidden.
    void FilterFriends();
    /// Closes the screen: the search cleared, every row destroyed, the main menu back.
    void hideFriends();
    void ChallengeFriend(const std::string& id);
    void RemoveFriend(const std::string& id, const std::string& name, engine::GameObject* row);
    void removeFriendRequest(const std::string& id, engine::GameObject* row);
    void FreeCoinsPanel(const std::string& id);
    void SendCoins();
    void AskForCoins();
    /// The general invite button: the social network's invitation to friends the player picks.
    void InviteFriends();

  private:
    /// Row `index` of the current opening, or null when the screen was closed or reopened since
    /// `generation` (a late answer must not touch a destroyed row).
    /// Shows how to add a friend while no row shows.
    void showEmptyHint();
    engine::GameObject* rowOf(std::size_t index, unsigned generation) const;
    engine::GameObject& makeRow(engine::GameObject& rowTemplate, const std::string& name);
    void showCoolDown(const std::string& record, engine::GameObject* label, engine::ui::Button* button,
                      const char* type);
    void scrollToTop();
    /// A social-network friend's invite button (the social network's invitation).
    void inviteSocialFriend(const std::string& id);
    void closeCoinsPanel();
    /// The --trace line of the panel just shown: each button's state and time left.
    void traceFreeCoinsPanel() const;
    /// What a gift and a request both do first: the screen and the panel close.
    void leaveForCoins();

    std::vector<engine::DownloadHandle> downloads_;
    unsigned generation_ = 0;  // one per opening
    AliveGuard alive_;
    std::size_t removedRows_ = 0;  // rows of friends removed since the list was filled
};

/// The text of a row's "FriendName" child ("" when it has none).
std::string friendRowName(const engine::GameObject& row);

}  // namespace pool::game
