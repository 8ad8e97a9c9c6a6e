#pragma once
// The full-screen ad at one of the moments the game shows one: the ad controller's ShowAd(),
// when the ad component lives.

namespace pool::game {

/// Calls ShowAd() of the living ad controller; nothing (a log line) without one.
void showFullScreenAd();

/// Plays the rewarded video when one is loaded.
void showRewardedVideo();

}  // namespace pool::game
