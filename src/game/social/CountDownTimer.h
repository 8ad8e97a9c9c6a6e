#pragma once
// The cool-down shown beside a free-coins button: hours, minutes and seconds left, counting down
// every frame. At zero it enables the button of the first child of its parent (the scene puts the
// matching gift or request button there) and hides itself.

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine::ui {
class Text;
}

namespace pool::game {

class CountDownTimer : public engine::Component {
  public:
    engine::ui::Text* TimerText = nullptr;
    double timeLeft = 0;  // seconds

    void setTime(double t) { timeLeft = t; }
    void update() override;

  private:
    void enableSiblingButton();
};

/// "h:mm:ss" of whole seconds, the hours unbounded: 3600 → "1:00:00", 59.9 → "0:00:59".
std::string formatCountDown(double seconds);

}  // namespace pool::game
