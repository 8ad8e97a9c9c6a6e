/*
 * Serves simulated ads and tracks each one from loading to closing. A load checks the ids and
 * format, draws random numbers for failure and fill, then stores the new ad under a random token.
 * Later events name that token and move the ad through its stages, and completing a rewarded ad
 * grants the reward. One mutex guards the stored ads, the random generator and the served counter.
 */
#include "services/ads/AdNetwork.h"

#include "protocol/ads/AdsProtocol.h"
#include "services/ads/AdCreatives.h"
#include "services/auth/SecretTokens.h"
#include "services/http/HttpError.h"
#include "services/storage/ServiceClock.h"

#include <algorithm>

namespace pool::services::ads {

namespace api = pool::protocol::ads;

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

AdFormat formatOf(const std::string& format) {
    if (format == api::format::kInterstitial) return AdFormat::Interstitial;
    if (format == api::format::kRewarded) return AdFormat::Rewarded;
    throw http::HttpError(400, "InvalidParams", "'format' must be \"interstitial\" or \"rewarded\"");
}

http::HttpError outOfOrder(const std::string& event) {
    return http::HttpError(409, "EventOutOfOrder", "'" + event + "' does not follow what the ad went through");
}

}  // namespace

bool isAdNetworkId(const std::string& id, char separator) {
    constexpr std::string_view kPrefix = "ca-app-pub-";
    // The minimum is 11 + 16 + 1 + 10 = 38 characters; checking it first keeps the index of the
    // separator below in range.
    if (!id.starts_with(kPrefix) || id.size() < kPrefix.size() + 16 + 1 + 10) return false;
    std::string_view rest = std::string_view(id).substr(kPrefix.size());
    if (!allDigits(rest.substr(0, 16)) || rest[16] != separator) return false;
    std::string_view number = rest.substr(17);
    return (number.size() == 10 || number.size() == 11) && allDigits(number);
}

// A configured seed makes the sequence of draws repeatable. The seed is read from settings_
// because the parameter has already been moved from.
AdNetwork::AdNetwork(AdSettings settings, const ServiceClock& clock)
    : settings_(std::move(settings)), clock_(clock), random_(settings_.seed.value_or(std::random_device{}())) {}

ServedAd AdNetwork::load(const std::string& appId, const std::string& unitId, const std::string& format) {
    if (!isAdNetworkId(appId, '~')) throw http::HttpError(400, "InvalidParams", "'appId' is not an application id");
    if (!isAdNetworkId(unitId, '/')) throw http::HttpError(400, "InvalidParams", "'adUnitId' is not an ad unit id");
    AdFormat kind = formatOf(format);
    std::lock_guard lock(mutex_);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    // Draws lie in [0, 1), so a rate of 0 never fails and 1 always does. The fill draw below is
    // separate and happens only when this one passes.
    if (draw(random_) < settings_.failureRate)
        throw http::HttpError(503, api::error::kNetworkError, "the ad network failed to answer; try later");
    if (draw(random_) >= settings_.fillRate)
        throw http::HttpError(404, api::error::kNoFill, "no ad to show for this unit now");
    std::int64_t now = clock_.nowSeconds();
    // Making room before the insertion keeps the map within kMaxKept afterwards.
    forgetOld(now);
    // The counter advances only for ads really served, so failed loads do not skip a creative in
    // the rotation.
    ServedAd ad{randomToken(16), kind, static_cast<int>(served_++ % productCount())};
    ads_[ad.adId] = Kept{ad, Stage::Loaded, now};
    return ad;
}

AdEventAnswer AdNetwork::event(const std::string& adId, const std::string& event) {
    std::lock_guard lock(mutex_);
    // Age is not checked here: an expired ad still accepts events until a later load removes it.
    auto found = ads_.find(adId);
    if (found == ads_.end()) throw http::HttpError(404, "AdNotFound", "no such ad (or it is too old)");
    Kept& kept = found->second;
    bool rewarded = kept.ad.format == AdFormat::Rewarded;
    if (event == api::event::kOpened) {
        if (kept.stage != Stage::Loaded) throw outOfOrder(event);
        kept.stage = Stage::Opened;
        return {};
    }
    if (event == api::event::kCompleted) {
        // Moving on to Completed means a repeated event is refused, so an ad grants its reward at
        // most once.
        if (!rewarded || kept.stage != Stage::Opened) throw outOfOrder(event);
        kept.stage = Stage::Completed;
        return {true, settings_.rewardAmount};
    }
    if (event == api::event::kClosed) {
        // An opened ad may close without completing, which earns nothing. Erasing it makes any
        // further event for that id answer 404.
        if (kept.stage != Stage::Opened && kept.stage != Stage::Completed) throw outOfOrder(event);
        ads_.erase(found);
        return {};
    }
    throw http::HttpError(400, "InvalidParams", "'event' must be \"opened\", \"completed\" or \"closed\"");
}

// The caller must hold the mutex. An ad aged exactly kKeptSeconds is already dropped.
void AdNetwork::forgetOld(std::int64_t now) {
    std::erase_if(ads_, [now](const auto& item) { return item.second.loadedAt + kKeptSeconds <= now; });
    // Runs only if expiry left the map full, and removes the earliest loaded ads whatever their
    // stage.
    while (ads_.size() >= kMaxKept) {
        auto oldest = std::min_element(ads_.begin(), ads_.end(), [](const auto& a, const auto& b) {
            return a.second.loadedAt < b.second.loadedAt;
        });
        ads_.erase(oldest);
    }
}

}  // namespace pool::services::ads
