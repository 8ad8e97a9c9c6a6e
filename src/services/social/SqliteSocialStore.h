/*
 * Implements the SocialStore interface on the shared SQLite database. The constructor brings the
 * tables up to date, so the other methods can rely on them. Each public call is one read or one
 * write on the database and keeps no state here between calls, and a failure in SQLite comes out
 * as a DatabaseError.
 */
#pragma once
// The social-network stand-in's tables in the server's SQLite database.

#include "services/social/SocialStore.h"

namespace pool::services::storage {
class Connection;
class Database;
}  // namespace pool::services::storage

namespace pool::services::social {

// Holds no lock of its own: Database serialises the writes and lends each read a connection.
class SqliteSocialStore final : public SocialStore {
public:
    /// Creates or upgrades the stand-in's tables.
    explicit SqliteSocialStore(storage::Database& database);

    std::optional<std::string> addUser(const std::string& name, const std::string& passwordHash,
                                       const std::string& firstName, const std::function<std::string()>& ids,
                                       std::int64_t now) override;
    std::optional<SocialUser> userByName(const std::string& name) override;
    std::optional<SocialUser> userById(const std::string& userId) override;
    void addToken(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAt,
                  std::int64_t now) override;
    std::optional<std::string> tokenUser(const std::string& tokenHash, std::int64_t now) override;

    bool addFriendship(const std::string& userId, const std::string& friendId) override;
    bool removeFriendship(const std::string& userId, const std::string& friendId) override;
    std::vector<SocialFriend> friendsOf(const std::string& userId) override;
    std::size_t friendCount(const std::string& userId) override;
    bool isPlayer(const std::string& userId) override;
    std::string addAppRequest(const AppRequestRecord& request, std::int64_t now) override;
    std::string addShare(const std::string& userId, const std::string& link, std::int64_t now) override;

private:
    // Called once by the constructor, after the tables for users and tokens are in place.
    void migrateGraph();
    /// A user who is given an access token of the game plays it from then on.
    static void markPlayer(storage::Connection& c, const std::string& userId, std::int64_t now);
    // `column` becomes part of the SQL text, so pass only fixed column names; `value` is bound.
    std::optional<SocialUser> userWhere(const char* column, const std::string& value);
    // Not owned; it must outlive this store.
    storage::Database& db_;
};

}  // namespace pool::services::social
