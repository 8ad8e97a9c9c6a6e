/*
 * Keeps no state: the caller holds the fill, the warned flag and the last message time between
 * calls.
 */
#include "game/screens/ShotClock.h"

#include <algorithm>

namespace pool::game {

float shotClockLength(int clock, bool offline, float baseTime, int cueTime, int opponentCueTime) {
    if (offline) return baseTime;
    return baseTime + static_cast<float>(clock == 1 ? cueTime : opponentCueTime);
}

ClockStep runShotClock(float fill, float dt, float length, bool warned, int clock, bool offline) {
    ClockStep step;
    // At length 20, a dt of 0.5 takes 0.025 off the fill. A length of zero or less empties it at
    // once.
    step.fill = std::clamp(fill - (length > 0 ? dt / length : 1.0f), 0.0f, 1.0f);
    step.warn = step.fill < 0.25f && !warned && (clock == 1 || offline);
    step.expired = step.fill <= 0;
    return step;
}

float messageDelay(float now, float lastMessageTime) {
    const float elapsed = now - lastMessageTime;
    return elapsed <= kMessageSpacing ? kMessageSpacing - elapsed : 0.0f;
}

}  // namespace pool::game
