#pragma once
// The match scene's friendship dialog: the opponent added this player as a friend (event 192)
// and asks to be added back. Accepting adds the opponent on the back-end.

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine {
class Animator;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class PhotonChatListener2 : public engine::Component {
  public:
    engine::Animator* animator = nullptr;  // "InvitationDialogShow", "InvitationDialogHide"
    engine::ui::Text* text = nullptr;
    engine::GameObject* okButton = nullptr;
    engine::GameObject* rejectButton = nullptr;
    engine::GameObject* acceptButton = nullptr;
    std::string senderID;
    std::string roomName;
    std::string type;

    void start() override;
    /// Opens the dialog with the opponent's name (the name argument is not used).
    void showInvitationDialog(const std::string& name, const std::string& id, const std::string& room);
    /// The accept button: adds the opponent as a friend on the back-end.
    void accept();
    /// The other buttons: closes the dialog.
    void hideDialog(const std::string& a);
};

/// Hides the match menu's add-friend entry and shrinks its panel (the opponent is a friend now).
void hideAddFriendEntry();

}  // namespace pool::game
