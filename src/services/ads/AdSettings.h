#pragma once
// The ad-network stand-in's settings from pool-server's configuration.

#include <cstdint>
#include <optional>
#include <string>

namespace pool::services::ads {

struct AdSettings {
    double fillRate = 1.0;      // share of loads that get an ad; the others answer "NoFill"
    double failureRate = 0.0;   // share of loads that fail with "NetworkError"
    int closeAfterSeconds = 3;  // an interstitial's close button appears after this countdown
    int videoSeconds = 6;       // a rewarded video's length
    int rewardAmount = 50;      // the reward a rewarded video reports
    std::string publicUrl;      // base of the creative addresses; empty = http://<bind>:<port>
    std::optional<std::uint32_t> seed;  // fixes the fill and failure draws (tests, demos)
};

}  // namespace pool::services::ads
