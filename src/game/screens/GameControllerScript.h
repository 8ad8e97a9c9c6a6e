#pragma once
// The match screen around the table: the two players' names and pictures, the two radial shot
// clocks (one runs at a time; when it empties the player on turn loses the turn) and the speech
// bubble, whose messages are spaced at least 6 seconds apart.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"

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

class CueController;
class ShotPowerScript;

class GameControllerScript : public engine::Component {
  public:
    /// Seconds a message stays up.
    static constexpr float kMessageShown = 5.0f;
    /// Seconds between two steps of the waiting-for-opponent countdown.
    static constexpr float kCountdownStep = 2.0f;

    // Fields in the game's declaration order.
    engine::ui::Image* imageClock1 = nullptr;       // "AvatarClock1": player 1 (the local player online)
    engine::ui::Image* imageClock2 = nullptr;       // "AvatarClock2": player 2 (the opponent online)
    engine::GameObject* messageBubble = nullptr;    // "MessageBubble", states "ShowBubble" and "HideBubble"
    engine::ui::Text* messageBubbleText = nullptr;  // "BubbleText"
    int currentImage = 1;                           // whose clock runs
    float playerTime = 0;                           // full length of the running clock
    engine::GameObject* cueController = nullptr;    // the cue ball, with the cue controller (set in the scene)
    CueController* cueControllerScript = nullptr;
    engine::GameObject* shotPowerObject = nullptr;  // the power slider (set in the scene)
    ShotPowerScript* shotPowerScript = nullptr;
    float messageTime = 0;                           // game time of the last message shown
    std::vector<engine::AudioSource*> audioSources;  // index 0: the clock warning
    bool timeSoundsStarted = false;                  // the warning sounded this turn
    float waitingOpponentTime = 0;                   // the number of the waiting countdown

    void start() override;
    void update() override;

    /// Puts a message into the bubble now, or 6 seconds after the previous one.
    void showMessage(const std::string& message);
    /// Takes the bubble away.
    void hideBubble();
    /// Stops the clock-warning sound.
    void stopSound();
    /// Starts a new turn's clock: `currentTimer` 1 or 2, with the turn message when asked.
    void resetTimers(int currentTimer, bool showMessageBool);
    /// The waiting-for-opponent countdown in the bubble.
    engine::Routine updateMessageBubbleText();
    /// Shows `message` after `delayTime` seconds.
    engine::Routine showMessageWithDelay(std::string message, float delayTime);

  private:
    /// The interface language is Arabic (stored preference "Language").
    bool arabic() const;
    void findScreenObjects();
    void showPlayers();
    void showBreakMessage();
    /// A message of the screen's own: the match's observer hears of it too.
    void say(const std::string& message);
    void putIntoBubble(const std::string& message);
    void runClock(engine::ui::Image& clock, int number);
    void localClockRanOut();
    void opponentClockRanOut();
    void resetTableControls();
    void passTurnOffline();
    void playWarning();

    bool anyMessageShown_ = false;
};

}  // namespace pool::game
