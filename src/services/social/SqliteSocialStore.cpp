/*
 * Creates the tables and answers for users and access tokens. Changes run as jobs on the
 * database's single writer, so a check and the insert that depends on it can't be split by another
 * write; lookups run on a pooled reader. A token row counts only while its expiry lies ahead, and
 * storing one also records its user as a player in the same transaction.
 */
#include "services/social/SqliteSocialStore.h"

#include "services/storage/Database.h"

#include <stdexcept>

namespace pool::services::social {

using storage::Connection;

namespace {

// Friendships, app requests and shares are kept here too (their statements are in
// SqliteSocialGraph.cpp).
constexpr std::string_view kSchemaV1 = R"sql(
CREATE TABLE social_users (
    user_id       TEXT PRIMARY KEY,
    name          TEXT NOT NULL UNIQUE,
    first_name    TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at    INTEGER NOT NULL
);
CREATE TABLE social_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES social_users (user_id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX social_tokens_by_expiry ON social_tokens (expires_at);
CREATE TABLE social_friends (
    user_id   TEXT NOT NULL REFERENCES social_users (user_id),
    friend_id TEXT NOT NULL REFERENCES social_users (user_id),
    PRIMARY KEY (user_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE social_app_requests (
    request_id   INTEGER PRIMARY KEY AUTOINCREMENT,
    from_user_id TEXT NOT NULL REFERENCES social_users (user_id),
    to_user_id   TEXT NOT NULL REFERENCES social_users (user_id),
    message      TEXT NOT NULL,
    data         TEXT NOT NULL,
    title        TEXT NOT NULL,
    created_at   INTEGER NOT NULL
);
CREATE TABLE social_shares (
    share_id   INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id    TEXT NOT NULL REFERENCES social_users (user_id),
    link       TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
)sql";

constexpr int kMaxIdAttempts = 16;

}  // namespace

SqliteSocialStore::SqliteSocialStore(storage::Database& database) : db_(database) {
    // The users table comes first, since the players table of the graph step refers to it.
    db_.migrate("social", {{1, kSchemaV1}});
    migrateGraph();
}

std::optional<std::string> SqliteSocialStore::addUser(const std::string& name, const std::string& passwordHash,
                                                      const std::string& firstName,
                                                      const std::function<std::string()>& ids, std::int64_t now) {
    // Returns empty for a taken name without asking for an id. Otherwise it tries candidates until
    // one is unused, so a clash costs another attempt and not the sign-up.
    return db_.write([&](Connection& c) -> std::optional<std::string> {
        if (c.query("SELECT 1 FROM social_users WHERE name = ?", name).next()) return std::nullopt;
        for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
            // `ids` runs inside the write and holds up other writers, so it should be quick and
            // must not write to this database itself: that inner write would never finish.
            std::string id = ids();
            if (c.query("SELECT 1 FROM social_users WHERE user_id = ?", id).next()) continue;
            c.execute("INSERT INTO social_users (user_id, name, first_name, password_hash, created_at) "
                      "VALUES (?, ?, ?, ?, ?)",
                      id, name, firstName, passwordHash, now);
            return id;
        }
        // Throwing here undoes this write alone and reaches addUser's caller, which keeps the case
        // apart from a taken name.
        throw std::runtime_error("no free social-network user id after repeated attempts");
    });
}

// Shared lookup behind userByName and userById. A column name can't be a bound parameter, so it is
// joined into the SQL; the value is still bound. Each column gives its own SQL text and so its own
// cached statement.
std::optional<SocialUser> SqliteSocialStore::userWhere(const char* column, const std::string& value) {
    // `column` is one of our own column names, never outside input.
    std::string sql = std::string("SELECT user_id, name, first_name, password_hash FROM social_users WHERE ") + column +
                      " = ?";
    return db_.read([&](Connection& c) -> std::optional<SocialUser> {
        auto q = c.query(sql, value);
        if (!q.next()) return std::nullopt;
        return SocialUser{q.text(0), q.text(1), q.text(2), q.text(3)};
    });
}

std::optional<SocialUser> SqliteSocialStore::userByName(const std::string& name) { return userWhere("name", name); }

std::optional<SocialUser> SqliteSocialStore::userById(const std::string& userId) { return userWhere("user_id", userId); }

void SqliteSocialStore::addToken(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAt,
                                 std::int64_t now) {
    db_.write([&](Connection& c) {
        // Expired rows go before the insert, so an expired token with the same hash doesn't block
        // the new one. With now = 1000, a row expiring at 1000 is deleted and one at 1001 stays,
        // which matches the test in tokenUser.
        c.execute("DELETE FROM social_tokens WHERE expires_at <= ?", now);
        // A hash that is still live breaks the primary key and throws ConstraintError; the
        // deletion above is then undone too.
        c.execute("INSERT INTO social_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)", tokenHash, userId,
                  expiresAt);
        // In the same transaction, so a stored token and its user's player mark appear together.
        markPlayer(c, userId, now);
    });
}

std::optional<std::string> SqliteSocialStore::tokenUser(const std::string& tokenHash, std::int64_t now) {
    return db_.read([&](Connection& c) -> std::optional<std::string> {
        // The expiry is tested here because expired rows stay in the table until the next
        // addToken. An unknown token and an expired one both give an empty result.
        auto q = c.query("SELECT user_id FROM social_tokens WHERE token_hash = ? AND expires_at > ?", tokenHash, now);
        if (!q.next()) return std::nullopt;
        return q.text(0);
    });
}

}  // namespace pool::services::social
