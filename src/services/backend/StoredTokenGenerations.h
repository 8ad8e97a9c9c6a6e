#pragma once
// The accounts' real-time token generations as the back-end keeps them, for the room and chat
// services to check tokens against (a password reset moves an account's generation on).

#include "services/auth/RealtimeToken.h"

#include <memory>

namespace pool::services::storage {
class ServerDatabase;
}

namespace pool::services::backend {

class BackendStore;

class StoredTokenGenerations final : public TokenGenerations {
public:
    /// The database must outlive this object; the back-end's tables are made when missing.
    explicit StoredTokenGenerations(storage::ServerDatabase& database);
    ~StoredTokenGenerations() override;

    std::optional<std::int64_t> generation(const std::string& playerId) const override;

private:
    std::unique_ptr<BackendStore> store_;
};

}  // namespace pool::services::backend
