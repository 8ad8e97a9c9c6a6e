#pragma once
// What the ad network hands the game: one ad with its creative (a picture, or a clip of frames
// in a grid), how soon it may be closed, and a rewarded video's reward.

#include <string>

namespace pool::platform::ads {

enum class AdFormat { Interstitial, Rewarded };

/// The picture or clip of an ad.
struct AdCreative {
    bool clip = false;
    std::string url;
    int width = 0;   // of one frame
    int height = 0;  // of one frame
    int frames = 1;
    int columns = 1;
    double frameSeconds = 0.25;
    double seconds = 0;  // how long a clip plays
};

/// The reward of a rewarded video, as the network reports it.
struct AdReward {
    std::string type;
    double amount = 0;
};

/// One ad ready to show.
struct LoadedAd {
    std::string adId;
    AdFormat format = AdFormat::Interstitial;
    AdCreative creative;
    double closeAfterSeconds = 3;
};

}  // namespace pool::platform::ads
