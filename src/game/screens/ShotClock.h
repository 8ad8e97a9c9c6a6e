#pragma once
// The shot clock's arithmetic: how long a turn lasts, how the radial fill runs down, when the
// warning sounds and when the turn runs out. GameControllerScript shows it.

namespace pool::game {

/// Full length in seconds of clock 1 (the local player) or 2, online with the cues' time statistics.
float shotClockLength(int clock, bool offline, float baseTime, int cueTime, int opponentCueTime);

/// One frame of the running clock.
struct ClockStep {
    float fill = 1;        // 1 full, 0 empty
    bool warn = false;     // the warning sound starts now
    bool expired = false;  // the fill has reached 0
};

/// Runs the fill down by dt of a clock of `length` seconds. The warning sounds once per turn below
/// a quarter, and for clock 2 only offline.
ClockStep runShotClock(float fill, float dt, float length, bool warned, int clock, bool offline);

/// Nearest two messages of the bubble follow each other, in seconds.
inline constexpr float kMessageSpacing = 6.0f;

/// Seconds a message waits so that it shows kMessageSpacing after the previous one; 0 shows it now.
float messageDelay(float now, float lastMessageTime);

}  // namespace pool::game
