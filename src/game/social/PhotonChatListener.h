#pragma once
// The menu's invitation dialog: shows a friend's invitation, the answer to one's own, a coin gift,
// a coin request or its refusal, sends the answer and carries out what it means (the private
// match room, the stake check, the coins received).

#include "platform/engine/core/Component.h"

#include <memory>
#include <string>

namespace pool::engine {
class Animator;
class GameObject;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class SetMyData;
enum class ChatMessageKind;

class PhotonChatListener : public engine::Component {
  public:
    /// What a dialog of each kind number shows.
    enum Kind { Invited = 0, InviteRejected = 1, InviteAccepted = 2, CoinsSent = 3, CoinsRequest = 4, RequestRejected = 5 };

    engine::Animator* animator = nullptr;  // "InvitationDialogShow", "InvitationDialogHide"
    engine::ui::Text* text = nullptr;
    engine::GameObject* okButton = nullptr;
    engine::GameObject* rejectButton = nullptr;
    engine::GameObject* acceptButton = nullptr;
    engine::ui::Text* payoutCoinsText = nullptr;
    engine::GameObject* payoutCoin = nullptr;  // the coin beside the amount: shown only with an amount
    engine::GameObject* matchPlayersCanvas = nullptr;  // the match-making screen

    std::string senderID;  // whose message is shown; the answer goes there
    std::string roomName;  // the private room of the last invitation shown
    std::string type;      // "invited", "accepted", "coinsSent", "coinsRequest", "coinsRequestRejected" or ""

    void start() override;
    void onDestroy() override;
    /// Shows a message of dialog kind `kind` from `name` (id `id`); other kind numbers do nothing.
    void showInvitationDialog(int kind, const std::string& name, const std::string& id, const std::string& room);
    /// The buttons: "accepted" (accept), "rejected" (reject), anything else (OK).
    void hideDialog(const std::string& a);

  private:
    void showButtons(bool accept, bool reject, bool ok);
    void answerInvitation(bool accepted);
    void answerAcceptance(bool accepted);
    void answerCoinRequest(bool accepted);
    void reply(ChatMessageKind kind);
    void startMatchMaking();
    bool canPayStake() const;
    void showNotEnoughCoins();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // ends the answers of calls still running
};

}  // namespace pool::game
