/*
 * Keeps accounts, sessions, user data, friends and password resets in SQLite. Each operation runs
 * as one callback given to db_.read or db_.write, and a write that depends on a check makes that
 * check inside the same callback. Accounts start in insertAccount with an id and a display name,
 * and the login or sign-up that asked for them fills in its own column afterwards. Expected
 * refusals come back as a StoreResult, an empty optional or false. Times are passed in by the
 * caller, and a session or reset is valid while expires_at is greater than now.
 */
#include "services/backend/SqliteBackendStore.h"

#include "services/storage/Database.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace pool::services::backend {

using storage::Connection;

namespace {

// The UNIQUE columns of accounts may be NULL, and SQLite lets many NULLs stand in such a column,
// so accounts without an e-mail, custom id or social id do not collide. The second schema alters
// these tables and has to run after this one.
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

// E-mail addresses are looked up by their normal form (surrounding blanks dropped, lower case):
// the addresses stored before keep their row, and the oldest account of each normal form gets
// it. Display names are compared without regard to case, through an index of their own. Each
// account's real-time tokens carry a generation that a password reset moves on.
constexpr std::string_view kSchemaV2 = R"sql(
ALTER TABLE accounts ADD COLUMN email_key TEXT;
UPDATE accounts SET email_key = lower(trim(email))
WHERE email IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM accounts AS older
    WHERE older.email IS NOT NULL AND lower(trim(older.email)) = lower(trim(accounts.email))
      AND (older.created_at < accounts.created_at
           OR (older.created_at = accounts.created_at AND older.player_id < accounts.player_id)));
CREATE UNIQUE INDEX accounts_by_email_key ON accounts (email_key);
CREATE INDEX accounts_by_display_name_nocase ON accounts (display_name COLLATE NOCASE);
ALTER TABLE accounts ADD COLUMN realtime_generation INTEGER NOT NULL DEFAULT 0;
)sql";

// Bounds the search, so an id source that keeps giving taken ids ends in an error and not in an
// endless loop.
constexpr int kMaxIdAttempts = 16;

// Looks at display names as well, because a new account uses its id as its name. If a player
// already calls itself "abcdef0123456789", the id ABCDEF0123456789 counts as taken.
bool idTaken(Connection& c, const std::string& id) {
    return c.query("SELECT 1 FROM accounts WHERE player_id = ?1 OR display_name = ?1 COLLATE NOCASE", id).next();
}

// Inserts an account under a fresh id. New accounts show their own id as display name, the
// identity the game relies on before it sets the name itself.
std::string insertAccount(Connection& c, const PlayerIdSource& ids, std::int64_t now) {
    // Must run inside a write: the test and the insert belong together, or another writer could
    // take the id between them.
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        std::string id = ids();
        if (idTaken(c, id)) continue;
        c.execute("INSERT INTO accounts (player_id, created_at, display_name) VALUES (?, ?, ?)", id, now, id);
        return id;
    }
    throw std::runtime_error("no free player id after repeated attempts");
}

}  // namespace

// Brings the schema up to date before any other method can run its queries. The database is held
// by reference and must outlive the store.
SqliteBackendStore::SqliteBackendStore(storage::Database& database) : db_(database) {
    db_.migrate("backend", {{1, kSchemaV1}, {2, kSchemaV2}});
}

void SqliteBackendStore::reportAddressLookAlikes() {
    auto ids = db_.read([](Connection& c) {
        std::vector<std::string> list;
        auto q = c.query("SELECT player_id FROM accounts WHERE email IS NOT NULL AND email_key IS NULL");
        while (q.next()) list.push_back(q.text(0));
        return list;
    });
    for (const auto& id : ids)
        spdlog::warn("backend: account {} has the e-mail address of an older account but for blanks or case; "
                     "e-mail logins of that address reach the older one",
                     id);
}

std::optional<AccountLogin> SqliteBackendStore::loginWithUniqueColumn(const char* column, const std::string& value,
                                                                      bool create, const PlayerIdSource& ids,
                                                                      std::int64_t now) {
    // `column` is one of our own column names, never outside input.
    std::string select = std::string("SELECT player_id FROM accounts WHERE ") + column + " = ?";
    // A placeholder can stand for a value but not for a column name, hence the joined text; the
    // value and the id are still bound.
    std::string update = std::string("UPDATE accounts SET ") + column + " = ? WHERE player_id = ?";
    // Tries a plain read first, so a returning player's login needs no write.
    auto found = db_.read([&](Connection& c) -> std::optional<std::string> {
        auto q = c.query(select, value);
        if (q.next()) return q.text(0);
        return std::nullopt;
    });
    // The flag tells the caller whether the account is new: false for one that was found, true for
    // the one inserted below.
    if (found) return AccountLogin{*found, false};
    if (!create) return std::nullopt;
    return db_.write([&](Connection& c) {
        // Looked up again inside the write: two first logins of one device may race.
        if (auto q = c.query(select, value); q.next()) return AccountLogin{q.text(0), false};
        // insertAccount leaves the login column NULL; the update after it ties the account to this
        // value, and without it the next login would create another account.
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
        // Expects the address in its normal form, since it is compared with email_key as given.
        // The test comes before insertAccount, so a taken address leaves no half-filled account
        // behind.
        if (c.query("SELECT 1 FROM accounts WHERE email_key = ?", email).next()) return std::nullopt;
        std::string id = insertAccount(c, ids, now);
        // ?1 is used twice on purpose: the address and its key both receive the normal form, which
        // keeps new accounts out of reportAddressLookAlikes.
        c.execute("UPDATE accounts SET email = ?1, email_key = ?1, password_hash = ?2 WHERE player_id = ?3", email,
                  passwordHash, id);
        return id;
    });
}

std::optional<EmailCredentials> SqliteBackendStore::emailCredentials(const std::string& email) {
    return db_.read([&](Connection& c) -> std::optional<EmailCredentials> {
        // A NULL email_key equals nothing in SQL, so an account that lost its address to an older
        // one cannot be reached here.
        auto q = c.query("SELECT player_id, password_hash FROM accounts WHERE email_key = ?", email);
        if (!q.next()) return std::nullopt;
        return EmailCredentials{q.text(0), q.text(1)};
    });
}

// Generation 0 is the normal value of an account without a reset, so a missing account is reported
// by an empty optional and not by a number.
std::optional<std::int64_t> SqliteBackendStore::realtimeGeneration(const std::string& playerId) {
    return db_.read([&](Connection& c) -> std::optional<std::int64_t> {
        auto q = c.query("SELECT realtime_generation FROM accounts WHERE player_id = ?", playerId);
        if (!q.next()) return std::nullopt;
        return q.integer(0);
    });
}

bool SqliteBackendStore::accountExists(const std::string& playerId) {
    return db_.read([&](Connection& c) { return c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next(); });
}

StoreResult SqliteBackendStore::setDisplayName(const std::string& playerId, const std::string& displayName) {
    return db_.write([&](Connection& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return StoreResult::NotFound;
        // Ignores the player's own row, so "anna" may become "Anna". The name must differ from
        // other names without regard to case, which the UNIQUE column alone would not ensure, and
        // from other player ids: "abcdef0123456789" is refused while ABCDEF0123456789 is somebody
        // else's id.
        bool taken = c.query("SELECT 1 FROM accounts WHERE player_id <> ?1 "
                             "AND (display_name = ?2 COLLATE NOCASE OR player_id = upper(?2))",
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
        // Each new session clears out the expired ones, helped by the index on expires_at, so no
        // separate clean-up is needed. The test is the exact opposite of the one in sessionPlayer:
        // a session that expires at 100 works at 99 and may be deleted at 100.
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
        // Separates an unknown player (empty optional) from a player without data (empty map).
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
        // Counts the keys that would be new, since overwriting takes up no room. With a limit of
        // 10 and 9 keys stored, one old and one new key give 9 + 1 = 10 and pass; two new ones
        // give 11 and are refused. The map holds each key once, so none is counted twice.
        std::size_t added = 0;
        for (const auto& [key, value] : values) {
            if (!c.query("SELECT 1 FROM user_data WHERE player_id = ? AND key = ?", playerId, key).next()) ++added;
        }
        auto count = c.query("SELECT COUNT(*) FROM user_data WHERE player_id = ?", playerId);
        // COUNT without GROUP BY yields exactly one row, even for no data, so the result of next()
        // needs no test.
        count.next();
        if (static_cast<std::size_t>(count.integer(0)) + added > maxKeys) return StoreResult::LimitReached;
        // Starts after the limit test, so a refused update changes nothing. An existing key has
        // its value, its visibility and its time replaced together.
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
        // COALESCE turns a missing name or social id into an empty string, so the record's fields
        // can be read as text. The order comes from position, because the table itself is kept in
        // the order of its primary key.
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
        // The order of the tests decides the answer: adding an existing friend to a full list
        // reports Conflict and not LimitReached.
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", friendId).next()) return StoreResult::NotFound;
        if (c.query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId).next())
            return StoreResult::Conflict;
        auto q = c.query("SELECT COUNT(*), COALESCE(MAX(position), 0) FROM friends WHERE player_id = ?", playerId);
        q.next();
        if (static_cast<std::size_t>(q.integer(0)) >= maxFriends) return StoreResult::LimitReached;
        // One past the highest position, not the count: with 1, 2, 3 and 2 removed, the next is 4,
        // while the count would give 3 again and blur the order. An empty list starts at 1 through
        // the COALESCE. The row is one-way; the friend's own list is untouched.
        std::int64_t position = q.integer(1) + 1;
        c.execute("INSERT INTO friends (player_id, friend_id, position, added_at) VALUES (?, ?, ?, ?)", playerId,
                  friendId, position, now);
        return StoreResult::Ok;
    });
}

StoreResult SqliteBackendStore::removeFriend(const std::string& playerId, const std::string& friendId) {
    return db_.write([&](Connection& c) {
        // The number of deleted rows tells whether the friendship existed, which saves a query
        // beforehand.
        int removed = c.execute("DELETE FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId);
        return removed > 0 ? StoreResult::Ok : StoreResult::NotFound;
    });
}

void SqliteBackendStore::addPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                          std::int64_t expiresAt) {
    db_.write([&](Connection& c) {
        // Earlier resets of the player stay in place, so several links may work side by side until
        // one of them is used.
        c.execute("INSERT INTO password_resets (token_hash, player_id, expires_at) VALUES (?, ?, ?)", tokenHash,
                  playerId, expiresAt);
    });
}

void SqliteBackendStore::removePasswordReset(const std::string& tokenHash) {
    db_.write([&](Connection& c) { c.execute("DELETE FROM password_resets WHERE token_hash = ?", tokenHash); });
}

// Looks without using up the token. The answer can be outdated by the time a password arrives, so
// completePasswordReset tests the token again.
bool SqliteBackendStore::passwordResetValid(const std::string& tokenHash, std::int64_t now) {
    return db_.read([&](Connection& c) {
        return c.query("SELECT 1 FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now).next();
    });
}

bool SqliteBackendStore::completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                                               std::int64_t now) {
    // The test of the token and its deletion share one write, so a token works once: a second
    // attempt finds no row and returns false, with nothing changed.
    return db_.write([&](Connection& c) {
        auto q = c.query("SELECT player_id FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now);
        if (!q.next()) return false;
        std::string playerId = q.text(0);
        // Raising the generation with the password separates real-time tokens issued from now on
        // from the older ones.
        c.execute("UPDATE accounts SET password_hash = ?, realtime_generation = realtime_generation + 1 "
                  "WHERE player_id = ?",
                  passwordHash, playerId);
        // Deletes by player and not by token, so other reset links still open for this account end
        // as well.
        c.execute("DELETE FROM password_resets WHERE player_id = ?", playerId);
        // Signs the player out everywhere; whoever held a session from before must log in with the
        // new password.
        c.execute("DELETE FROM sessions WHERE player_id = ?", playerId);
        return true;
    });
}

}  // namespace pool::services::backend
