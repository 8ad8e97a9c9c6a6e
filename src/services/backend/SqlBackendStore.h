/*
 * Declares one BackendStore implementation as a template over the database type, so that both
 * engines share a single set of method bodies. Those bodies are compiled in the .cpp for the two
 * engines named at the end, and other code reaches them through openBackendStore and the
 * BackendStore interface. The store keeps no state besides a reference to its database.
 */
#pragma once
// The back-end's tables in an SQL database, written once for both engines: `Db` is
// storage::Database (the embedded SQLite file) or storage::PostgresDatabase (shared by several
// nodes). The statements the two spell differently, and the schema, are in BackendSchema.

#include "services/backend/BackendStore.h"

#include <memory>

namespace pool::services::storage {
// Forward declarations are enough, as this header uses these types just as references and template
// arguments; including files need no database headers.
class Database;
class PostgresDatabase;
class ServerDatabase;
}  // namespace pool::services::storage

namespace pool::services::backend {

// A further engine needs its own pair of instantiation lines, here and in the .cpp, besides its
// dialect.
template <typename Db>
class SqlBackendStore final : public BackendStore {
public:
    /// Creates or upgrades the back-end's tables.
    explicit SqlBackendStore(Db& database);

    // Both logins return nothing if the value is unknown and `create` is false.
    std::optional<AccountLogin> loginWithCustomId(const std::string& customIdHash, bool create,
                                                  const PlayerIdSource& ids, std::int64_t now) override;
    std::optional<AccountLogin> loginWithSocialId(const std::string& socialId, bool create, const PlayerIdSource& ids,
                                                  std::int64_t now) override;
    // Empty when the address is already taken.
    std::optional<std::string> createEmailAccount(const std::string& email, const std::string& passwordHash,
                                                  const PlayerIdSource& ids, std::int64_t now) override;
    std::optional<EmailCredentials> emailCredentials(const std::string& email) override;
    std::optional<std::int64_t> realtimeGeneration(const std::string& playerId) override;

    void reportAddressLookAlikes() override;
    bool accountExists(const std::string& playerId) override;
    StoreResult setDisplayName(const std::string& playerId, const std::string& displayName) override;

    // `now` is there to sweep expired sessions and must use the same unit as `expiresAt`.
    void addSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt,
                    std::int64_t now) override;
    std::optional<std::string> sessionPlayer(const std::string& ticketHash, std::int64_t now) override;

    std::optional<UserDataMap> userData(const std::string& playerId) override;
    // LimitReached leaves all values unwritten, not just those over `maxKeys`.
    StoreResult updateUserData(const std::string& playerId, const std::map<std::string, std::string>& values,
                               bool isPublic, std::size_t maxKeys, std::int64_t now) override;

    std::vector<FriendRecord> friends(const std::string& playerId) override;
    StoreResult addFriend(const std::string& playerId, const std::string& friendId, std::size_t maxFriends,
                          std::int64_t now) override;
    StoreResult removeFriend(const std::string& playerId, const std::string& friendId) override;

    void addPasswordReset(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) override;
    void removePasswordReset(const std::string& tokenHash) override;
    bool passwordResetValid(const std::string& tokenHash, std::int64_t now) override;
    // On success also ends the player's sessions and other pending resets.
    bool completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                               std::int64_t now) override;

private:
    // `column` becomes part of the SQL text, so pass literals alone.
    std::optional<AccountLogin> loginWithUniqueColumn(const char* column, const std::string& value, bool create,
                                                      const PlayerIdSource& ids, std::int64_t now);

    // Not owned; the database must outlive the store.
    Db& db_;
};

// Keeps including files from instantiating the template themselves; the matching definitions are
// in the .cpp.
extern template class SqlBackendStore<storage::Database>;
extern template class SqlBackendStore<storage::PostgresDatabase>;

using SqliteBackendStore = SqlBackendStore<storage::Database>;
using PostgresBackendStore = SqlBackendStore<storage::PostgresDatabase>;

/// The back-end's store in the server's database, its tables made or upgraded.
std::unique_ptr<BackendStore> openBackendStore(storage::ServerDatabase& database);

}  // namespace pool::services::backend
