/*
 * Declares the SQLite implementation of the BackendStore interface, covering accounts and their
 * logins, sessions, user data, friends and password resets. The methods work on one Database that
 * the caller lends to the constructor, which also prepares the tables, so a constructed store is
 * ready for calls. Times and limits arrive as arguments with each call and are not configured
 * here.
 */
#pragma once
// The back-end's tables in the embedded SQLite database.

#include "services/backend/BackendStore.h"

namespace pool::services::storage {
class Database;
}

namespace pool::services::backend {

class SqliteBackendStore final : public BackendStore {
public:
    /// Creates or upgrades the back-end's tables.
    explicit SqliteBackendStore(storage::Database& database);

    std::optional<AccountLogin> loginWithCustomId(const std::string& customIdHash, bool create,
                                                  const PlayerIdSource& ids, std::int64_t now) override;
    std::optional<AccountLogin> loginWithSocialId(const std::string& socialId, bool create, const PlayerIdSource& ids,
                                                  std::int64_t now) override;
    std::optional<std::string> createEmailAccount(const std::string& email, const std::string& passwordHash,
                                                  const PlayerIdSource& ids, std::int64_t now) override;
    std::optional<EmailCredentials> emailCredentials(const std::string& email) override;
    std::optional<std::int64_t> realtimeGeneration(const std::string& playerId) override;

    /// Names, in a warning line each, the accounts whose stored address has the normal form of
    /// an older account's: they keep their data, but e-mail logins of that address reach the older.
    void reportAddressLookAlikes();
    bool accountExists(const std::string& playerId) override;
    StoreResult setDisplayName(const std::string& playerId, const std::string& displayName) override;

    // `expiresAt` is a point in time, not a duration, so give it on the same clock and in the same
    // unit as the `now` of later lookups.
    void addSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt,
                    std::int64_t now) override;
    std::optional<std::string> sessionPlayer(const std::string& ticketHash, std::int64_t now) override;

    std::optional<UserDataMap> userData(const std::string& playerId) override;
    // One `isPublic` covers the whole batch, so keys of differing visibility need separate calls.
    StoreResult updateUserData(const std::string& playerId, const std::map<std::string, std::string>& values,
                               bool isPublic, std::size_t maxKeys, std::int64_t now) override;

    std::vector<FriendRecord> friends(const std::string& playerId) override;
    StoreResult addFriend(const std::string& playerId, const std::string& friendId, std::size_t maxFriends,
                          std::int64_t now) override;
    StoreResult removeFriend(const std::string& playerId, const std::string& friendId) override;

    void addPasswordReset(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) override;
    void removePasswordReset(const std::string& tokenHash) override;
    bool passwordResetValid(const std::string& tokenHash, std::int64_t now) override;
    // No player id is passed, so the account to change can only come from what addPasswordReset
    // stored under this token hash.
    bool completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                               std::int64_t now) override;

private:
    // SQLite cannot bind a column name as a parameter, so pass only a name fixed in the code,
    // never text from a request.
    std::optional<AccountLogin> loginWithUniqueColumn(const char* column, const std::string& value, bool create,
                                                      const PlayerIdSource& ids, std::int64_t now);

    // Borrowed, not owned: the database must outlive the store.
    storage::Database& db_;
};

}  // namespace pool::services::backend
