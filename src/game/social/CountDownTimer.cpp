/*
 * Takes the frame time off a remaining time on each update and writes the rest as text. Once the
 * time is used up, an update enables the neighbouring button and deactivates the timer's own
 * object.
 */
#include "game/social/CountDownTimer.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace pool::game {

// The casts drop fractions: 3725.9 gives 1 hour, then 125.9 / 60 = 2 minutes, then 5 seconds, so
// "1:02:05".
std::string formatCountDown(double seconds) {
    const auto hours = static_cast<long long>(seconds / 3600);
    const auto minutes = static_cast<long long>(std::fmod(seconds, 3600) / 60);
    const auto secs = static_cast<long long>(std::fmod(seconds, 60));
    return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
}

void CountDownTimer::update() {
    if (timeLeft <= 0) {
        enableSiblingButton();
        gameObject().setActive(false);
    }
    timeLeft -= time().deltaTime();
    // The last subtraction can go below zero, and the clamp keeps a minus sign out of the text.
    if (TimerText) TimerText->text = formatCountDown(std::max(0.0, timeLeft));
}

void CountDownTimer::enableSiblingButton() {
    engine::Transform* parent = gameObject().transform().parent();
    if (!parent || parent->childCount() == 0) return;
    if (auto* button = parent->child(0).gameObject().getComponent<engine::ui::Button>()) button->interactable = true;
}

}  // namespace pool::game
