#pragma once
// While the game is in the background during a search or a match, the room connection lasts only
// the background time-out. This tells the player, every second, how long is left to come back:
// in the window's title (seen in the task bar while the window is minimised), on the match screen
// and in the log; back in time, the title is restored and the match goes on.

#include "platform/engine/core/Component.h"

#include <optional>
#include <string>

namespace pool::game {

class BackgroundNotice : public engine::Component {
public:
    void onApplicationPause(bool paused) override;
    void update() override;

    /// The notice's text for `seconds` left; `inMatch` tells what is lost.
    static std::string text(int seconds, bool inMatch);

private:
    void show(int seconds);
    void restoreTitle();

    std::optional<float> pausedAt_;  // unscaled game time, while a time-out counts
    double timeout_ = 0;
    int shown_ = -1;                 // the seconds last shown
    std::optional<std::string> title_;  // the window's own title, while the notice holds it
};

}  // namespace pool::game
