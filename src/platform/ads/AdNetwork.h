#pragma once
// The ad network as the game sees it (a long-lived engine system; find it with
// engine.system<AdNetwork>()): initialisation with the application id, loading an ad with its
// creative picture, showing it full screen, and the events it reports back. The interstitial
// and rewarded-video objects (InterstitialAd, RewardBasedVideoAd) are built on it.

#include "platform/ads/AdTypes.h"
#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pool::engine {
class Engine;
}
namespace pool::platform::http {
class HttpWorker;
}

namespace pool::platform::ads {

class AdOverlay;
class RewardBasedVideoAd;

struct AdNetworkConfig {
    std::string baseUrl;  // e.g. http://127.0.0.1:8082
    long timeoutSeconds = 15;
};

/// How a shown ad ended, for its owner.
struct AdShowing {
    std::function<void()> onOpened;
    std::function<void(const AdReward&)> onRewarded;  // a rewarded video watched to its end
    std::function<void()> onClosed;
};

class AdNetwork : public engine::EngineSystem {
public:
    /// `engine` must outlive the system.
    AdNetwork(engine::Engine& engine, AdNetworkConfig config);
    ~AdNetwork() override;

    /// Remembers the application id every load names.
    void initialize(std::string appId);
    /// The player whom rewards are for: the network confirms a completed video to the game's
    /// back-end server to server, naming this id (empty: nobody).
    void setRewardUser(std::string playerId) { rewardUser_ = std::move(playerId); }
    const std::string& appId() const { return appId_; }

    /// Loads an ad of the unit and its creative; one of the two callbacks runs on the main thread.
    void load(AdFormat format, const std::string& unitId,
              std::function<void(const LoadedAd&, const engine::Image&)> onLoaded,
              std::function<void(const std::string& message)> onFailed);
    /// Shows a loaded ad full screen now; false (and nothing) while another ad is on screen.
    bool show(const LoadedAd& ad, const engine::Image& creative, AdShowing showing);

    /// The ad on screen, or null.
    AdOverlay* overlay() const;
    /// The one rewarded-video object of the network.
    RewardBasedVideoAd& rewardBasedVideo() { return *rewardBasedVideo_; }

    /// Reports an event of a shown ad; `onReward` runs when the network answers a reward.
    void report(const std::string& adId, std::string_view event, std::function<void(const AdReward&)> onReward = {});

private:
    engine::Engine& engine_;
    AdNetworkConfig config_;
    std::string appId_;
    std::string rewardUser_;
    std::unique_ptr<http::HttpWorker> transport_;
    std::unique_ptr<RewardBasedVideoAd> rewardBasedVideo_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pool::platform::ads
