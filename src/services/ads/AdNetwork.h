#pragma once
// The ad-network stand-in's logic: it fills a load request with an ad (or not, by the fill and
// failure rates), remembers the ads it handed out for a while, and follows each through its
// events: opened, then for a rewarded video completed, then closed. Thread-safe. Refusals throw
// http::HttpError.

#include "services/ads/AdSettings.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace pool::services {
class ServiceClock;
}

namespace pool::services::ads {

enum class AdFormat { Interstitial, Rewarded };

/// An ad handed to the game.
struct ServedAd {
    std::string adId;
    AdFormat format = AdFormat::Interstitial;
    int creative = 0;
};

/// What an event answers: the reward, for a rewarded video's completion.
struct AdEventAnswer {
    bool rewarded = false;
    int amount = 0;
};

class AdNetwork {
public:
    static constexpr std::size_t kMaxKept = 10000;
    static constexpr std::int64_t kKeptSeconds = 3600;

    AdNetwork(AdSettings settings, const ServiceClock& clock);

    /// An ad for the unit, or HttpError 404 "NoFill" / 503 "NetworkError" by the rates; 400 for
    /// an application or unit id of the wrong form or an unknown format.
    ServedAd load(const std::string& appId, const std::string& unitId, const std::string& format);

    /// Moves an ad through its life; 404 for an unknown ad, 409 for an event out of order.
    AdEventAnswer event(const std::string& adId, const std::string& event);

    const AdSettings& settings() const { return settings_; }

private:
    enum class Stage { Loaded, Opened, Completed, Closed };
    struct Kept {
        ServedAd ad;
        Stage stage = Stage::Loaded;
        std::int64_t loadedAt = 0;
    };
    void forgetOld(std::int64_t now);

    AdSettings settings_;
    const ServiceClock& clock_;
    std::mutex mutex_;
    std::mt19937 random_;
    std::map<std::string, Kept> ads_;
    std::uint64_t served_ = 0;
};

/// True for the ad network's ids: "ca-app-pub-", 16 digits, then "~" (an application) or "/"
/// (an ad unit) and 10 or 11 digits.
bool isAdNetworkId(const std::string& id, char separator);

}  // namespace pool::services::ads
