#pragma once
// The match-making screen: a reel of random avatars spins while the room service looks for an
// opponent, slows down and stops on the opponent's picture once their data has arrived, then
// the two stakes count into the pot and this device declares itself ready (event 199). It also
// shows the long-search notice, the waiting countdown while the opponent's application is
// paused, and the cannot-play notice.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Sprite.h"

#include <vector>

namespace pool::engine {
class AudioSource;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class ControlAvatars : public engine::Component {
  public:
    // Scene links and state, in the game's declaration order.
    engine::GameObject* avatarTemplate = nullptr;  // one tile of the reel
    std::vector<engine::Sprite> sprites;            // pool of reel pictures, drawn without repetition
    std::vector<engine::GameObject*> avatars;      // the tiles
    engine::GameObject* lastAvatar = nullptr;       // the highest tile
    engine::Sprite restoreSprite;                   // the picture the opponent's replaced
    int addAvatars = 10;
    bool foundPlayer = false;     // the opponent is known: the reel slows down
    bool playerRejected = false;  // the opponent cannot play or left before the reveal ended
    float speed = 40;             // base speed, layout units per frame
    float speed1 = 0;             // current speed
    engine::GameObject* OpponentAvatar = nullptr;
    engine::ui::Text* opponentNameText = nullptr;
    engine::Sprite noAvatarSprite;
    engine::GameObject* cancelGameButton = nullptr;
    engine::GameObject* matchPlayersCanvas = nullptr;
    engine::GameObject* AvatarFrameMy = nullptr;
    engine::GameObject* AvatarFrameOpponent = nullptr;
    engine::GameObject* vsText = nullptr;
    engine::GameObject* centerCoins = nullptr;  // the pot
    engine::GameObject* leftcoins = nullptr;    // the opponent's stake
    engine::GameObject* rightCoins = nullptr;   // the player's stake
    engine::GameObject* oppontentCoinImage = nullptr;
    engine::GameObject* myCoinImage = nullptr;
    engine::GameObject* oppontentPayoutCoins = nullptr;
    engine::GameObject* myPayoutCoins = nullptr;
    engine::GameObject* centerPayoutCoins = nullptr;
    float rightCoinsPos = 500, leftCoinsPos = -500, centerCoinsPos = -550;
    float avatrLeftPos = -500, avatarRightPos = 500;
    float vsTextpos = 0;
    std::vector<engine::AudioSource*> audioSources;  // 0 reel tick, 1 opponent found, 2 coins
    engine::GameObject* cantPlayNowOppo = nullptr;
    engine::GameObject* longTimeMessage = nullptr;
    float waitingOpponentTime = 0;
    engine::ui::Text* messageBubbleText = nullptr;
    engine::GameObject* messageBubble = nullptr;
    bool opponentActive = true;
    bool changedAvatar = false;
    bool startedGame = false;  // the reel stopped: the reveal is over
    engine::ui::Text* oppontent = nullptr;
    engine::ui::Text* my = nullptr;
    engine::ui::Text* center = nullptr;
    engine::ui::Image* opImage = nullptr;
    engine::ui::Image* myImage = nullptr;
    engine::ui::Image* lc = nullptr;

    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    /// Prepares the screen for a new search.
    void reset();
    /// Declares this device ready: the end of the coin animation.
    void startGame();
    /// The opponent cannot play: the notice, the room left, the screen closed 5 seconds later.
    void playerDisconnected();
    /// Closes the screen.
    void cancelGame();
    /// The cancel control.
    void cancelMatching();
    /// The delayed part of the cancel: only while nobody else is in the room.
    void cancelGameInvoke();
    void showLongTimeMessage();
    void hideLongTimeMessage();
    void hideMessageBubble();
    /// Sets up the coin texts and icons for the count.
    void coinsAnimate();
    /// The stakes count into the pot, then startGame().
    engine::Routine countDownCoins(int count);
    /// The waiting countdown while the opponent's application is paused.
    engine::Routine updateMessageBubbleText();
    /// Event 141: the opponent's application went to the background.
    void opponentPaused();
    /// Event 142: it came back.
    void opponentResumed();

  private:
    void makeTiles();
    void moveReel();
    void slowDown();
    void stopReel();
    void revealOpponent();
    float tileStep() const;
    void playSound(std::size_t index);
    void play(engine::GameObject* object, const char* state);
    void setAlpha(engine::GameObject* object, float alpha);
    void writeStakes(const std::string& stakes, const std::string& pot);
};

/// The own panel of the match-making screen.
class SetMyData : public engine::Component {
  public:
    engine::ui::Image* avatar = nullptr;
    engine::ui::Text* name = nullptr;
    engine::GameObject* controlAvatars = nullptr;  // carries ControlAvatars
    engine::GameObject* backButton = nullptr;

    /// Match-making begins: the own name and picture, and the screen reset.
    void MatchPlayer();
    /// Shows or hides the back control.
    void setBackButton(bool active);
};

}  // namespace pool::game
