#pragma once
// The end of an online match ("WinnerScene"): both players with the prize, the payout to the
// winner, chat phrases in two bubbles, the rematch rule in the same room and the way back to the
// menu. The same component gives the match scene its chat (isGameScene): the phrase list, the two
// bubbles that vanish 6 seconds after their last phrase, and the leave action.

#include "game/net/MatchEvents.h"
#include "game/net/MatchRoom.h"
#include "platform/engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace pool::engine {
class AudioSource;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

/// The answer of the social network to a share.
struct ShareResult {
    bool cancelled = false;
    std::string error;   // empty when none
    std::string postId;  // empty when the answer carries none
};

class WinnerControllerScript : public engine::Component {
  public:
    // Scene links and state, in the game's declaration order.
    engine::GameObject* myObject = nullptr;        // the player's panel ("WinnerOpponentAnimation")
    engine::GameObject* opponentObject = nullptr;  // the opponent's panel
    engine::GameObject* shareButton = nullptr;
    bool isGameScene = false;  // the instance of the match scene: chat only
    engine::ui::Image* myImage = nullptr;
    engine::ui::Image* oppoImage = nullptr;
    engine::ui::Text* myName = nullptr;
    engine::ui::Text* oppoText = nullptr;
    engine::GameObject* myMessageBubble = nullptr;    // its first child holds the text
    engine::GameObject* oppoMessageBubble = nullptr;  // likewise
    engine::GameObject* rematchButton = nullptr;
    bool rematchRequest = false;  // the opponent asked for a rematch
    bool sentRematch = false;     // this player asked for one
    engine::GameObject* ChatMessagesList = nullptr;           // container of the phrase buttons
    engine::GameObject* ChatMessageButtonTemplate = nullptr;  // one phrase button, text in its first child
    engine::GameObject* ChatMessagesObject = nullptr;         // the phrase dialog
    engine::ui::Text* prizeText = nullptr;
    std::vector<engine::AudioSource*> audioSources;  // 0 win, 1 lose
    engine::ui::Text* reardShareText = nullptr;      // may be absent
    bool messageDialogVisible = false;
    /// This component's handler of the room's events while its scene is shown.
    RoomEventSubscription roomEvents;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Opens the phrase dialog.
    void sendMessageButton();
    /// Sends the phrase to the opponent and shows it in the own bubble.
    void SendMessageEvent(const std::string& index);
    /// The rematch control: asks for a rematch, or accepts the opponent's.
    void sendRematchRequest();
    /// Back to the menu: tells the opponent and leaves the room.
    void loadMenuScene();
    /// The share control (only for a social-network login).
    void share();
    /// The social network's answer to share().
    void ShareCallback(const ShareResult& result);
    /// The other device's events 193, 194 and 195.
    void OnEvent(std::uint8_t eventcode, const EventPayload& content, int senderid);
    void hideOppoMessageBubble();
    void hideMyMessageBubble();
    /// Detaches this component from the room's events.
    void removeOnEventCall();

  private:
    void startWinnerScreen();
    void buildPhraseButtons();
    void addPhraseButton(const std::string& phrase);
    void showBubble(engine::GameObject* bubble, const std::string& text);
    void startRematch();
    void playOn(engine::GameObject* panel, const char* state);
    void playSound(std::size_t index);

    int phraseButtons_ = 0;
    std::shared_ptr<int> shareAlive_ = std::make_shared<int>(0);  // a share's answer after the scene is gone does nothing
};


}  // namespace pool::game
