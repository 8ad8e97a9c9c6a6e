/*
 * Forwards each generation lookup to a back-end store it opens on the given database.
 */
#include "services/backend/StoredTokenGenerations.h"

#include "services/backend/SqlBackendStore.h"

namespace pool::services::backend {

StoredTokenGenerations::StoredTokenGenerations(storage::ServerDatabase& database)
    : store_(openBackendStore(database)) {}

// Defined here because destroying store_ needs the complete BackendStore type.
StoredTokenGenerations::~StoredTokenGenerations() = default;

std::optional<std::int64_t> StoredTokenGenerations::generation(const std::string& playerId) const {
    return store_->realtimeGeneration(playerId);
}

}  // namespace pool::services::backend
