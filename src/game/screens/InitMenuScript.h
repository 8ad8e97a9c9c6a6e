#pragma once
// The main menu's controller: the player's name, picture and coins, the table selection, offline
// play, the name dialog, the log-out, and the entries other screens fill (friends, shops, inbox,
// rewarded video, language).

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine {
class GameObject;
namespace ui {
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class InitMenuScript : public engine::Component {
  public:
    // Scene references, in the order the menu declares them.
    engine::ui::Text* playerName = nullptr;
    engine::ui::Text* videoRewardText = nullptr;
    engine::ui::Image* playerAvatar = nullptr;
    engine::GameObject* fbFriendsMenu = nullptr;
    engine::GameObject* matchPlayer = nullptr;
    engine::GameObject* backButtonMatchPlayers = nullptr;
    engine::GameObject* MatchPlayersCanvas = nullptr;
    engine::GameObject* menuCanvas = nullptr;
    engine::GameObject* tablesCanvas = nullptr;
    engine::GameObject* gameTitle = nullptr;
    engine::GameObject* changeDialog = nullptr;
    engine::ui::InputField* inputNewName = nullptr;
    engine::GameObject* tooShortText = nullptr;
    engine::ui::Text* coinsText = nullptr;
    engine::ui::Text* coinsTextShop = nullptr;
    engine::ui::Text* LanguageText = nullptr;
    engine::GameObject* ChangeLanguageButton = nullptr;
    engine::GameObject* dialog = nullptr;

    void start() override;
    void onDestroy() override;

    void showSelectTableScene(bool challengeFriend);
    void backToMenuFromTableSelect();
    /// Two players on this device.
    void playOffline();
    /// Against the computer at `level` (1 to 3).
    void playComputer(int level);
    void startQuickGame();
    void startQuickGameTableNumer(int tableNumer, int fee);
    void setTableNumber();
    void showFacebookFriends();
    void RewardInvitePanel();
    void GetFbFriendsList();
    void InviteFBFriend();
    void showInboxRewards();
    void changeLanguage();
    void ShowRewardedAd();
    void showAdStore();
    /// The log-out: every stored preference and the stored password go; back to the login scene.
    void switchUser();
    void showChangeDialog();
    void closeChangeDialog();
    /// The name dialog's confirm button.
    void changeUserName();
    /// Writes the name into `playerName`: directly when it is only ASCII letters and digits,
    /// otherwise through the right-to-left text fixer.
    void showPlayerName(const std::string& name);
    /// Closes the not-enough-coins dialog.
    void closeDialog();
};

}  // namespace pool::game
