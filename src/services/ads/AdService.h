#pragma once
// The ad-network stand-in as an HTTP service under /ads: loads of interstitials and rewarded
// videos, their events, and the creatives (pictures and clips drawn by our code).

#include "services/ads/AdSettings.h"
#include "services/server/Service.h"

#include <memory>
#include <string>

namespace pool::services {
class ServiceClock;
}

namespace pool::services::ads {

struct AdServiceOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;
    unsigned httpThreads = 8;
    AdSettings settings;
    // Where a completed rewarded video is confirmed, server to server, with the key derived from
    // the server secret; no confirmation without both.
    std::string economyUrl;
    std::string serverSecret;
};

class AdService final : public Service {
public:
    /// The clock must outlive the service.
    AdService(AdServiceOptions options, const ServiceClock& clock);
    ~AdService() override;

    std::string_view name() const override { return "ads"; }
    void start() override;
    void stop() override;
    std::uint16_t port() const override;

private:
    struct Running;
    AdServiceOptions options_;
    const ServiceClock& clock_;
    std::unique_ptr<Running> running_;
};

}  // namespace pool::services::ads
