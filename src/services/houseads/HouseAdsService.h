#pragma once
// The house-ads server: the schedule of the house ad as the game's ad controller reads it
// ("API_DATA_BEGIN|<store id>;<attempts>|API_DATA_END") and the ad's landscape and portrait
// pictures.

#include "services/houseads/HouseAdsSettings.h"
#include "services/server/Service.h"

#include <memory>
#include <string>

namespace pool::services::houseads {

struct HouseAdsOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;
    unsigned httpThreads = 4;
    HouseAdsSettings settings;
};

/// The answer to a schedule request for the settings.
std::string houseAdsAnswer(const HouseAdsSettings& settings);

class HouseAdsService final : public Service {
public:
    /// Throws std::invalid_argument for a store id of the wrong form or a schedule of attempts below 1.
    explicit HouseAdsService(HouseAdsOptions options);
    ~HouseAdsService() override;

    std::string_view name() const override { return "houseads"; }
    void start() override;
    void stop() override;
    std::uint16_t port() const override;

private:
    struct Running;
    HouseAdsOptions options_;
    std::unique_ptr<Running> running_;
};

}  // namespace pool::services::houseads
