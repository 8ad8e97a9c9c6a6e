#pragma once
// The house-ads server's settings from pool-server's configuration: which of our own apps it
// advertises and at which full-screen-ad attempts the game shows it.

#include <string>
#include <vector>

namespace pool::services::houseads {

struct HouseAdsSettings {
    std::string storeAppId = "dev.pool.darts";  // the advertised app's store id (dot-separated names)
    std::string appName = "Darts Club";          // drawn on its pictures
    std::vector<int> schedule{2, 5};              // attempt numbers that show the house ad
};

/// True for a store id of dot-separated names of letters, digits and "_", each starting with a
/// letter, at least two names, at most 150 characters.
bool isStoreAppId(const std::string& id);

}  // namespace pool::services::houseads
