#pragma once
// The economy's tables in an SQL database, beside the back-end's own, written once for both
// engines: `Db` is storage::Database (the embedded SQLite file) or storage::PostgresDatabase.

#include "services/backend/EconomyStore.h"

#include <memory>

namespace pool::services::storage {
class Database;
class PostgresDatabase;
class ServerDatabase;
}  // namespace pool::services::storage

namespace pool::services::backend {

template <typename Db>
class SqlEconomyStore final : public EconomyStore {
public:
    /// Creates or upgrades the economy's tables (the back-end's accounts must exist already).
    explicit SqlEconomyStore(Db& database);

    EconomyResult apply(const EconomyChange& change, std::int64_t now) override;
    std::optional<Holdings> holdings(const std::string& playerId) override;
    std::vector<LedgerEntry> history(const std::string& playerId, std::int64_t offset, std::int64_t limit) override;
    std::int64_t ledgerSum(const std::string& playerId) override;

    EconomyResult openMatch(const std::string& matchId, const std::vector<std::string>& players, std::int64_t stake,
                            std::int64_t now, std::vector<std::string>& shortOf) override;
    EconomyResult settleMatch(const std::string& matchId, const std::string& winner, std::int64_t now) override;
    EconomyResult refundMatch(const std::string& matchId, std::int64_t now) override;
    std::optional<MatchRecord> match(const std::string& matchId) override;
    std::vector<MatchRecord> openMatches() override;

private:
    Db& db_;
};

extern template class SqlEconomyStore<storage::Database>;
extern template class SqlEconomyStore<storage::PostgresDatabase>;

using SqliteEconomyStore = SqlEconomyStore<storage::Database>;
using PostgresEconomyStore = SqlEconomyStore<storage::PostgresDatabase>;

/// The economy's store in the server's database, its tables made or upgraded.
std::unique_ptr<EconomyStore> openEconomyStore(storage::ServerDatabase& database);

}  // namespace pool::services::backend
