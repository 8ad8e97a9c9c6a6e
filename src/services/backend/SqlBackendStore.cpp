/*
 * Keeps accounts, sessions, user data, friends and password resets in SQL, with each operation run
 * as one lambda inside `db_.read` or `db_.write`. Checks that guard a change sit in the same write
 * as the change, so nothing can slip between them. A write may be run again after a conflict, so
 * its lambda must leave nothing behind outside the database. Expected refusals come back as a
 * StoreResult, an empty optional or false, while running out of player ids throws. Times are
 * passed in by the caller, so no statement here reads a clock.
 */
#include "services/backend/SqlBackendStore.h"

#include "services/backend/BackendSchema.h"
#include "services/storage/ServerDatabase.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace pool::services::backend {

namespace {

// Bounds the search for a free id, so that an id source which keeps repeating itself ends in an
// error and not in an endless loop inside a write.
constexpr int kMaxIdAttempts = 16;

// Inserts an account under a fresh id. New accounts show their own id as display name, the
// identity the game relies on before it sets the name itself.
template <typename Connection>
std::string insertAccount(Connection& c, const BackendDialect& dialect, const PlayerIdSource& ids, std::int64_t now) {
    // Must run inside a write: the check for a taken id and the insert belong to one transaction.
    // The id fills both player_id and display_name, and the caller then sets the column that
    // identifies the login.
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        std::string id = ids();
        if (c.query(dialect.idTaken, id).next()) continue;
        c.execute("INSERT INTO accounts (player_id, created_at, display_name) VALUES (?, ?, ?)", id, now, id);
        return id;
    }
    // Leaves through the surrounding write, which is undone, so no half-made account remains.
    throw std::runtime_error("no free player id after repeated attempts");
}

}  // namespace

template <typename Db>
SqlBackendStore<Db>::SqlBackendStore(Db& database) : db_(database) {
    // The step list depends on the engine, while the name "backend" keeps these versions apart
    // from those of other stores in the same database, such as "economy".
    db_.migrate("backend", backendDialect(db_).migrations);
}

// Looks for accounts that have an address but no email_key. createEmailAccount fills both columns,
// so it does not produce such rows itself. The ids are collected inside the read and logged after
// it, and the log names the account id, not the address.
template <typename Db>
void SqlBackendStore<Db>::reportAddressLookAlikes() {
    auto ids = db_.read([](auto& c) {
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

// Shared by the custom-id and social-id logins. A known value is answered from a read alone, so a
// returning player costs no write. The flag in the result is false for an account that was found
// and true for one made by this call.
template <typename Db>
std::optional<AccountLogin> SqlBackendStore<Db>::loginWithUniqueColumn(const char* column, const std::string& value,
                                                                      bool create, const PlayerIdSource& ids,
                                                                      std::int64_t now) {
    // `column` is one of our own column names, never outside input.
    std::string select = std::string("SELECT player_id FROM accounts WHERE ") + column + " = ?";
    // A placeholder can bind a value but not a column name, hence the concatenation.
    std::string update = std::string("UPDATE accounts SET ") + column + " = ? WHERE player_id = ?";
    auto found = db_.read([&](auto& c) -> std::optional<std::string> {
        auto q = c.query(select, value);
        if (q.next()) return q.text(0);
        return std::nullopt;
    });
    if (found) return AccountLogin{*found, false};
    // An unknown value without `create` is an ordinary outcome, told apart from an account by the
    // empty optional.
    if (!create) return std::nullopt;
    return db_.write([&](auto& c) {
        // Looked up again inside the write: two first logins of one device may race.
        if (auto q = c.query(select, value); q.next()) return AccountLogin{q.text(0), false};
        std::string id = insertAccount(c, backendDialect(db_), ids, now);
        // Same transaction as the insert, so an account without its login value is never visible
        // to others.
        c.execute(update, value, id);
        return AccountLogin{id, true};
    });
}

// The value is compared as given with custom_id_hash; hashing must already have happened, and in
// the same way for every login.
template <typename Db>
std::optional<AccountLogin> SqlBackendStore<Db>::loginWithCustomId(const std::string& customIdHash, bool create,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return loginWithUniqueColumn("custom_id_hash", customIdHash, create, ids, now);
}

template <typename Db>
std::optional<AccountLogin> SqlBackendStore<Db>::loginWithSocialId(const std::string& socialId, bool create,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return loginWithUniqueColumn("social_id", socialId, create, ids, now);
}

// Returns the new player id, or nothing when the address is taken. The address is matched and
// stored exactly as passed, so callers have to bring it to one spelling before this call and
// before emailCredentials.
template <typename Db>
std::optional<std::string> SqlBackendStore<Db>::createEmailAccount(const std::string& email,
                                                                  const std::string& passwordHash,
                                                                  const PlayerIdSource& ids, std::int64_t now) {
    return db_.write([&](auto& c) -> std::optional<std::string> {
        if (c.query("SELECT 1 FROM accounts WHERE email_key = ?", email).next()) return std::nullopt;
        std::string id = insertAccount(c, backendDialect(db_), ids, now);
        // Numbered placeholders let one bound address fill both email and email_key; with plain
        // ones it would have to be passed twice.
        c.execute("UPDATE accounts SET email = ?1, email_key = ?1, password_hash = ?2 WHERE player_id = ?3", email,
                  passwordHash, id);
        return id;
    });
}

// Searches email_key, not email, so an account reported by reportAddressLookAlikes is not found
// here. Checking the password against the returned hash is left to the caller.
template <typename Db>
std::optional<EmailCredentials> SqlBackendStore<Db>::emailCredentials(const std::string& email) {
    return db_.read([&](auto& c) -> std::optional<EmailCredentials> {
        auto q = c.query("SELECT player_id, password_hash FROM accounts WHERE email_key = ?", email);
        if (!q.next()) return std::nullopt;
        return EmailCredentials{q.text(0), q.text(1)};
    });
}

// A per-account counter that completePasswordReset raises by one. Nothing is returned for an
// unknown account, which differs from a generation of 0.
template <typename Db>
std::optional<std::int64_t> SqlBackendStore<Db>::realtimeGeneration(const std::string& playerId) {
    return db_.read([&](auto& c) -> std::optional<std::int64_t> {
        auto q = c.query("SELECT realtime_generation FROM accounts WHERE player_id = ?", playerId);
        if (!q.next()) return std::nullopt;
        return q.integer(0);
    });
}

template <typename Db>
bool SqlBackendStore<Db>::accountExists(const std::string& playerId) {
    return db_.read([&](auto& c) { return c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next(); });
}

// The existence check comes first, so an unknown player gets NotFound even if the name is also in
// use. The name check is engine-specific and takes the player id before the name; swapping the two
// arguments would still compile.
template <typename Db>
StoreResult SqlBackendStore<Db>::setDisplayName(const std::string& playerId, const std::string& displayName) {
    return db_.write([&](auto& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return StoreResult::NotFound;
        bool taken = c.query(backendDialect(db_).nameTaken, playerId, displayName).next();
        if (taken) return StoreResult::Conflict;
        c.execute("UPDATE accounts SET display_name = ? WHERE player_id = ?", displayName, playerId);
        return StoreResult::Ok;
    });
}

template <typename Db>
void SqlBackendStore<Db>::addSession(const std::string& ticketHash, const std::string& playerId,
                                    std::int64_t expiresAt, std::int64_t now) {
    db_.write([&](auto& c) {
        // Expired rows are swept here, at each new session, so the table needs no separate
        // clean-up job. The bound mirrors sessionPlayer: a session expiring at 1000 still answers
        // at 999 and counts as expired at 1000.
        c.execute("DELETE FROM sessions WHERE expires_at <= ?", now);
        c.execute("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)", ticketHash, playerId,
                  expiresAt);
    });
}

// Tests the expiry itself, because an expired row stays in the table until the next addSession
// removes it.
template <typename Db>
std::optional<std::string> SqlBackendStore<Db>::sessionPlayer(const std::string& ticketHash, std::int64_t now) {
    return db_.read([&](auto& c) -> std::optional<std::string> {
        auto q = c.query("SELECT player_id FROM sessions WHERE ticket_hash = ? AND expires_at > ?", ticketHash, now);
        if (!q.next()) return std::nullopt;
        return q.text(0);
    });
}

// Nothing means no such account; an empty map means an account without records. Private records
// are included with their flag, so hiding them from other players is the caller's task.
template <typename Db>
std::optional<UserDataMap> SqlBackendStore<Db>::userData(const std::string& playerId) {
    return db_.read([&](auto& c) -> std::optional<UserDataMap> {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return std::nullopt;
        UserDataMap data;
        auto q = c.query("SELECT key, value, public, updated_at FROM user_data WHERE player_id = ?", playerId);
        while (q.next()) data.emplace(q.text(0), UserDataRecord{q.text(1), q.integer(2) != 0, q.integer(3)});
        return data;
    });
}

// All or nothing: the limit is checked for the whole batch before the first row is written. The
// one `isPublic` value applies to every key in the batch, including keys that were stored with the
// other setting.
template <typename Db>
StoreResult SqlBackendStore<Db>::updateUserData(const std::string& playerId,
                                               const std::map<std::string, std::string>& values, bool isPublic,
                                               std::size_t maxKeys, std::int64_t now) {
    return db_.write([&](auto& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next()) return StoreResult::NotFound;
        std::size_t added = 0;
        for (const auto& [key, value] : values) {
            // Overwriting a key takes no new room, so just the missing ones are counted. With 8
            // stored, a limit of 10 and three values of which one exists, 8 + 2 = 10 passes; a
            // third new key would make 11 and be refused.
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

// Names and social ids are read from the accounts at each call, so a friend's new name shows at
// once. Both columns can be NULL, which COALESCE turns into an empty string.
template <typename Db>
std::vector<FriendRecord> SqlBackendStore<Db>::friends(const std::string& playerId) {
    return db_.read([&](auto& c) {
        std::vector<FriendRecord> list;
        auto q = c.query("SELECT a.player_id, COALESCE(a.display_name, ''), COALESCE(a.social_id, '') "
                         "FROM friends f JOIN accounts a ON a.player_id = f.friend_id "
                         "WHERE f.player_id = ? ORDER BY f.position",
                         playerId);
        while (q.next()) list.push_back({q.text(0), q.text(1), q.text(2)});
        return list;
    });
}

// Friendship is one-way: one row is added, in `playerId`'s list. Results are decided in order:
// unknown friend, already listed, list full.
template <typename Db>
StoreResult SqlBackendStore<Db>::addFriend(const std::string& playerId, const std::string& friendId,
                                          std::size_t maxFriends, std::int64_t now) {
    return db_.write([&](auto& c) {
        if (!c.query("SELECT 1 FROM accounts WHERE player_id = ?", friendId).next()) return StoreResult::NotFound;
        if (c.query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId).next())
            return StoreResult::Conflict;
        auto q = c.query("SELECT COUNT(*), COALESCE(MAX(position), 0) FROM friends WHERE player_id = ?", playerId);
        q.next();
        if (static_cast<std::size_t>(q.integer(0)) >= maxFriends) return StoreResult::LimitReached;
        // Taken from the highest position, not the count. After removing the second of positions
        // 1, 2, 3 the count is 2, and count + 1 would give 3 again; the maximum gives 4 and keeps
        // the order of adding.
        std::int64_t position = q.integer(1) + 1;
        c.execute("INSERT INTO friends (player_id, friend_id, position, added_at) VALUES (?, ?, ?, ?)", playerId,
                  friendId, position, now);
        return StoreResult::Ok;
    });
}

template <typename Db>
StoreResult SqlBackendStore<Db>::removeFriend(const std::string& playerId, const std::string& friendId) {
    return db_.write([&](auto& c) {
        // The number of deleted rows doubles as the existence check, so no query is needed
        // beforehand.
        int removed = c.execute("DELETE FROM friends WHERE player_id = ? AND friend_id = ?", playerId, friendId);
        return removed > 0 ? StoreResult::Ok : StoreResult::NotFound;
    });
}

// Does not touch earlier resets of the same player; they stay usable until they expire or one of
// them is completed.
template <typename Db>
void SqlBackendStore<Db>::addPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                          std::int64_t expiresAt) {
    db_.write([&](auto& c) {
        c.execute("INSERT INTO password_resets (token_hash, player_id, expires_at) VALUES (?, ?, ?)", tokenHash,
                  playerId, expiresAt);
    });
}

// Removing an unknown hash deletes no row and is not an error.
template <typename Db>
void SqlBackendStore<Db>::removePasswordReset(const std::string& tokenHash) {
    db_.write([&](auto& c) { c.execute("DELETE FROM password_resets WHERE token_hash = ?", tokenHash); });
}

// Only looks and does not use the token up. The answer can be outdated a moment later, so
// completePasswordReset tests the token again.
template <typename Db>
bool SqlBackendStore<Db>::passwordResetValid(const std::string& tokenHash, std::int64_t now) {
    return db_.read([&](auto& c) {
        return c.query("SELECT 1 FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now).next();
    });
}

// Token check, new password and revocation share one write, so a token works once: a second use
// finds no row and gets false with nothing changed.
template <typename Db>
bool SqlBackendStore<Db>::completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                                               std::int64_t now) {
    return db_.write([&](auto& c) {
        auto q = c.query("SELECT player_id FROM password_resets WHERE token_hash = ? AND expires_at > ?", tokenHash, now);
        if (!q.next()) return false;
        std::string playerId = q.text(0);
        c.execute("UPDATE accounts SET password_hash = ?, realtime_generation = realtime_generation + 1 "
                  "WHERE player_id = ?",
                  passwordHash, playerId);
        // Deletes by player, not by token, so other outstanding resets of this account cannot
        // replace the new password.
        c.execute("DELETE FROM password_resets WHERE player_id = ?", playerId);
        // Signs the player out everywhere: tickets issued under the old password stop resolving in
        // sessionPlayer.
        c.execute("DELETE FROM sessions WHERE player_id = ?", playerId);
        return true;
    });
}

std::unique_ptr<BackendStore> openBackendStore(storage::ServerDatabase& database) {
    return database.open<BackendStore, SqlBackendStore>();
}

// The member bodies live in this file, so both engines are instantiated here; without these lines
// other files would fail to link.
template class SqlBackendStore<storage::Database>;
template class SqlBackendStore<storage::PostgresDatabase>;

}  // namespace pool::services::backend
