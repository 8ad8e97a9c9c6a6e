/*
 * Answers token-generation lookups by forwarding them to a SqliteBackendStore it owns.
 */
#include "services/backend/StoredTokenGenerations.h"

#include "services/backend/SqliteBackendStore.h"

namespace pool::services::backend {

StoredTokenGenerations::StoredTokenGenerations(storage::Database& database)
    : store_(std::make_unique<SqliteBackendStore>(database)) {}

// Defined here because the unique_ptr needs SqliteBackendStore complete, and the header only
// forward-declares it.
StoredTokenGenerations::~StoredTokenGenerations() = default;

std::optional<std::int64_t> StoredTokenGenerations::generation(const std::string& playerId) const {
    return store_->realtimeGeneration(playerId);
}

}  // namespace pool::services::backend
