#pragma once
// The short sounds of the match and the menus, synthesised at start-up: every one the same on
// every run.

#include "platform/engine/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pool::game::assets {

enum class GameSound {
    BallClick,      // two balls touch
    Pocket,         // a ball drops into a pocket
    Cushion,        // a ball hits a cushion
    RailRoll,       // a potted ball rolls along the rail
    Strike,         // the cue tip hits the cue ball
    Turn,           // the turn starts
    MatchStart,     // the match starts
    Foul,           // a foul
    Win,            // the match is won
    Loss,           // the match is lost
    ClockWarning,   // the shot clock runs low (one second, meant to loop)
    ReelTick,       // a tile of the match-making reel passes
    OpponentFound,  // the reel stops on the opponent
    Coins,          // coins move
};

/// Every sound, in the order above.
const std::vector<GameSound>& allGameSounds();
/// A name for files and logs ("ball-click").
std::string_view gameSoundName(GameSound sound);
/// The sound as mono float samples at kSoundRate (44.1 kHz), peaks below 1.
std::vector<float> synthesiseGameSound(GameSound sound);
/// The sound as a clip for an AudioSource.
std::shared_ptr<const engine::AudioClip> gameSoundClip(GameSound sound);

}  // namespace pool::game::assets
