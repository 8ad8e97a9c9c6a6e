#include "services/backend/SqliteBackendStore.h"

#include "services/storage/Database.h"

#include <stdexcept>

namespace pool::services::backend {

using storage::Connection;

namespace {

constexpr std::string_view kSchemaV1 = R"sql(
CREATE TABLE accounts (
    player_id      TEXT PRIMARY KEY,
    created_at     INTEGER NOT NULL,
    display_name   TEXT UNIQUE,
    custom_id_hash TEXT UNIQUE,
    email          TEXT UNIQUE,
    password_hash  TEXT,
    social_id      TEXT UNIQUE
);
CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id   TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at  INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE INDEX sessions_by_player ON sessions (player_id);
CREATE TABLE user_data (
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    public     INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, key)
) WITHOUT ROWID;
CREATE TABLE friends (
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    friend_id TEXT NOT NULL REFERENCES accounts (player_id),
    position  INTEGER NOT NULL,
    added_at  INTEGER NOT NULL,
    PRIMARY KEY (player_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX password_resets_by_player ON password_resets (player_id);
)sql";

constexpr int kMaxIdAttempts = 16;

bool idTaken(Connection& c, const std::string& id) {
    return c.query("SELECT 1 FROM accounts WHERE player_id = ?1 OR display_name = ?1", id).next();
}

// Inserts an account under a fresh id. New accounts show their own id as display name, the
// identity the game relies on before it sets the name itself.
std::string insertAccount(Connection& c, const PlayerIdSource& ids, std::int64_t now) {
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        std::string id = ids();
        if (idTaken(c, id)) continue;
        c.execute("INSERT INTO accounts (player_id, created_at, display_name) VALUES (?, ?, ?)", id, now, id);
        return id;
    }
    throw std::runtime_error("no free player id after repeated attempts");
}

}  // namespace

SqliteBackendStore::SqliteBackendStore(storage::Database& database) : db_(database) {
    db_.migrate("backend", {{1, kSchemaV1}});
}

std::optional<AccountLogin> SqliteBackendStore::loginWithUniqueColumn(const char* column, const std::string& value,
                                                                      bool create, const PlayerIdSource& ids,
                                                                      std::int64_t now) {
    // `column` is one of our own column names, never outside input.
    std::string select = std::string("SELECT player_id FROM accounts WHERE ") + column + " = ?";
    std::string update = std::string("UPDATE accounts SET ") + column + " = ? WHERE player_id = ?";
    auto found = db_.read([&](Connection& c) -> std::optional<std::string> {
        auto q = c.query(select, value);
        if (q.next()) return q.text(0);
        return std::nullopt;
    });
    if (found) return AccountLogin{*found, false};
    if (!create) return std::nullopt;
    return db_.write([&](Connection& c) {
        // Looked up again inside the write: two first logins of one device may race.
        if (auto q = c.query(select, value); q.next()) return AccountLogin{q.text(0), false};
        std::string id = insertAccount(c, ids, now);
        c.execute(update, value, id);
        return AccountLogin{id, true};
    });
}

std::optional<AccountLogin> SqliteBackendStore::loginWithCustomId(const std::string& customIdHash, bool create,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return loginWithUniqueColumn("custom_id_hash", customIdHash, create, ids, now);
}

std::optional<AccountLogin> SqliteBackendStore::loginWithSocialId(const std::string& socialId, bool create,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return loginWithUniqueColumn("social_id", socialId, create, ids, now);
}

std::optional<std::string> SqliteBackendStore::createEmailAccount(const std::string& email,
                                                                  const std::string& passwordHash,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return db_.write([&](Connection& c) -> std::optional<std::string> {
        if (c.query("SELECT 1 FROM accounts WHERE email = ?", email).next()) return std::nullopt;
        std::string id = insertAccount(c, ids, now);
        c.execute("UPDATE accounts SET email = ?, password_hash = ? WHERE player_id = ?", email, passwordHash, id);
        return id;
    });
}

std::optional<EmailCredentials> SqliteBackendStore::emailCredentials(const std::string& email) {
    return db_.read([&](Connection& c) -> std::optional<EmailCredentials> {
        auto q = c.query("SELECT player_id, password_hash FROM accounts WHERE email = ?", email);
        if (!q.next()) return std::nullopt;
        return EmailCredentials{q.text(0), q.text(1)};
    });
}

bool SqliteBackendStore::accountExists(const std::string& playerId) {
    return db_.read([&](Connection& c) { return c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next(); });
}

StoreResult SqliteBackendStore::setDisplayName(const std::string& playerId, const std::string& displayName) {
    return db_.write([&](Connection& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return StoreResult::NotFound;
        bool taken = c.query("SELECT 1 FROM accounts WHERE player_id <> ?1 AND (display_name = ?2 OR player_id = ?2)",
                             playerId, displayName)
                         .next();
        if (taken) return StoreResult::Conflict;
        c.execute("UPDATE accounts SET display_name = ? WHERE player_id = ?", displayName, playerId);
        return StoreResult::Ok;
    });
}

void SqliteBackendStore::addSession(const std::string& ticketHash, const std::string& playerId,
                                    std::int64_t expiresAt, std::int64_t now) {
    db_.write([&](Connection& c) {
        c.execute("DELETE FROM sessions WHERE expires_at <= ?", now);
        c.execute("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)", ticketHash, playerId,
                  expiresAt);
    });
}

std::optional<std::string> SqliteBackendStore::sessionPlayer(const std::string& ticketHash, std::int64_t now) {
    return db_.read([&](Connection& c) -> std::optional<std::string> {
        auto q = c.query("SELECT player_id FROM sessions WHERE ticket_hash = ? AND expires_at > ?", ticketHash, now);
        if (!q.next()) return std::nullopt;
        return q.text(0);
    });
}

std::optional<UserDataMap> SqliteBackendStore::userData(const std::string& playerId) {
    return db_.read([&](Connection& c) -> std::optional<UserDataMap> {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return std::nullopt;
        UserDataMap data;
        auto q = c.query("SELECT key, value, public, updated_at FROM user_data WHERE player_id = ?", playerId);
        while (q.next()) data.emplace(q.text(0), UserDataRecord{q.text(1), q.integer(2) != 0, q.integer(3)});
        return data;
    });
}

StoreResult SqliteBackendStore::updateUserData(const std::string& playerId,
                                               const std::map<std::string, std::string>& values, bool isPublic,
                                               std::size_t maxKeys, std::int64_t now) {
    return db_.write([&](Connection& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return StoreResult::NotFound;
        std::size_t added = 0;
        for (const auto& [key, value] : values) {
            if (!c.query("SELECT 1 FROM user_data WHERE player_id = ? AND key = ?", playerId, key).next()) ++added;
        }
        auto count = c.query("SELECT COUNT(*) FROM user_data WHERE player_id = ?", playerId);
        count.next();
        if (static_cast<std::size_t>(count.integer(0)) + added > maxKeys) return StoreResult::LimitReached;
        for (const auto& [key, value] : values) {
            c.execute("INSERT INTO user_data (player_id, key, value, public, updated_at) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = excluded.public, "
                      "updated_at = excluded.updated_at",
                      playerId, key, value, isPublic, now);
        }
        return StoreResult::Ok;
    });
}

std::vector<FriendRecord> SqliteBackendStore::friends(const std::string& playerId) {
    return db_.read([&](Connection& c) {
        std::vector<FriendRecord> list;
        auto q = c.query("SELECT a.player_id, COALESCE(a.display_name, ''), COALESCE(a.social_id, '') "
                         "FROM friends f JOIN accounts a ON a.player_id = f.friend_id "
                         "WHERE f.player_id = ? ORDER BY f.position",
                         playerId);
        while (q.next()) list.push_back({q.text(0), q.text(1), q.text(2)});
        return list;
    });
}

StoreResult SqliteBackendStore::addFriend(const std::string& playerId, const std::string& friendId,
                                          std::size_t maxFriends, std::int64_t now) {
    return db_.write([&](Connection& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", friendId).next()) return StoreResult::NotFound;
        if (c.query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId).next())
            return StoreResult::Conflict;
        auto q = c.query("SELECT COUNT(*), COALESCE(MAX(position), 0) FROM friends WHERE player_id = ?", playerId);
        q.next();
        if (static_cast<std::size_t>(q.integer(0)) >= maxFriends) return StoreResult::LimitReached;
        std::int64_t position = q.integer(1) + 1;
        c.execute("INSERT INTO friends (player_id, friend_id, position, added_at) VALUES (?, ?, ?, ?)", playerId,
                  friendId, position, now);
        return StoreResult::Ok;
    });
}

StoreResult SqliteBackendStore::removeFriend(const std::string& playerId, const std::string& friendId) {
    return db_.write([&](Connection& c) {
        int removed = c.execute("DELETE FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId);
        return removed > 0 ? StoreResult::Ok : StoreResult::NotFound;
    });
}

void SqliteBackendStore::addPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                          std::int64_t expiresAt) {
    db_.write([&](Connection& c) {
        c.execute("INSERT INTO password_resets (token_hash, player_id, expires_at) VALUES (?, ?, ?)", tokenHash,
                  playerId, expiresAt);
    });
}

void SqliteBackendStore::removePasswordReset(const std::string& tokenHash) {
    db_.write([&](Connection& c) { c.execute("DELETE FROM password_resets WHERE token_hash = ?", tokenHash); });
}

bool SqliteBackendStore::passwordResetValid(const std::string& tokenHash, std::int64_t now) {
    return db_.read([&](Connection& c) {
        return c.query("SELECT 1 FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now).next();
    });
}

bool SqliteBackendStore::completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                                               std::int64_t now) {
    return db_.write([&](Connection& c) {
        auto q = c.query("SELECT player_id FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now);
        if (!q.next()) return false;
        std::string playerId = q.text(0);
        c.execute("UPDATE accounts SET password_hash = ? WHERE player_id = ?", passwordHash, playerId);
        c.execute("DELETE FROM password_resets WHERE player_id = ?", playerId);
        c.execute("DELETE FROM sessions WHERE player_id = ?", playerId);
        return true;
    });
}

}  // namespace pool::services::backend
