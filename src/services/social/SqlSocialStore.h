#pragma once
// The social-network stand-in's tables in the server's database, written once for both engines:
// `Db` is storage::Database (SQLite) or storage::PostgresDatabase. The schema is in SocialSchema.

#include "services/social/SocialStore.h"

#include <memory>

namespace pool::services::storage {
class Database;
class PostgresDatabase;
class ServerDatabase;
}  // namespace pool::services::storage

namespace pool::services::social {

template <typename Db>
class SqlSocialStore final : public SocialStore {
public:
    /// Creates or upgrades the stand-in's tables.
    explicit SqlSocialStore(Db& database);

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
    std::optional<SocialUser> userWhere(const char* column, const std::string& value);
    Db& db_;
};

extern template class SqlSocialStore<storage::Database>;
extern template class SqlSocialStore<storage::PostgresDatabase>;

using SqliteSocialStore = SqlSocialStore<storage::Database>;
using PostgresSocialStore = SqlSocialStore<storage::PostgresDatabase>;

/// The stand-in's store in the server's database, its tables made or upgraded.
std::unique_ptr<SocialStore> openSocialStore(storage::ServerDatabase& database);

}  // namespace pool::services::social
