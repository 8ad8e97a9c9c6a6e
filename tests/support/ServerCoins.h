#pragma once
// Coins a test gives an account on the server's own books (a ledger row like any other), so a
// game under test starts from a balance the back-end knows.

#include "services/backend/SqlBackendStore.h"
#include "services/backend/SqlEconomyStore.h"
#include "services/server/ServerConfig.h"
#include "services/storage/ServerDatabase.h"

#include <stdexcept>
#include <string>

namespace pool::testing {

/// Books `amount` (signed) on `playerId`'s balance in the server's database.
inline void bookCoins(const services::ServerConfig& config, const std::string& playerId, std::int64_t amount) {
    services::storage::ServerDatabase database(config.database.string(), 1);
    auto store = services::backend::openEconomyStore(database);
    services::backend::EconomyChange change{"test", "", "test coins", {{playerId, amount, "grant", "test"}}};
    if (store->apply(change, 0) != services::backend::EconomyResult::Ok)
        throw std::runtime_error("the test's coins were not booked");
}

/// The balance the server's books keep for `playerId` (-1 for no such account).
inline std::int64_t balanceOf(const services::ServerConfig& config, const std::string& playerId) {
    services::storage::ServerDatabase database(config.database.string(), 1);
    auto held = services::backend::openEconomyStore(database)->holdings(playerId);
    return held ? held->balance : -1;
}

}  // namespace pool::testing
