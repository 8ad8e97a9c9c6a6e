// The graph half of the stand-in's SQLite store: friendships, who plays, app requests, shares.

#include "services/social/SqliteSocialStore.h"

#include "services/storage/Database.h"

namespace pool::services::social {

using storage::Connection;

namespace {

// Friendships are kept one row per direction, so a user's friends are one index range.
constexpr std::string_view kGraphSchemaV1 = R"sql(
CREATE TABLE social_players (
    user_id TEXT PRIMARY KEY REFERENCES social_users (user_id),
    since   INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

}  // namespace

// The step is recorded under its own store name, so its version numbers count separately from
// those of the "social" tables.
void SqliteSocialStore::migrateGraph() { db_.migrate("social_graph", {{1, kGraphSchemaV1}}); }

// Works on the caller's connection because it runs inside addToken's write. A db_.write of its own
// would queue behind the batch that is running it and wait forever. OR IGNORE keeps the first
// `since` when the user already plays.
void SqliteSocialStore::markPlayer(Connection& c, const std::string& userId, std::int64_t now) {
    c.execute("INSERT OR IGNORE INTO social_players (user_id, since) VALUES (?, ?)", userId, now);
}

// Both directions are written in one transaction, so no reader sees a one-sided friendship. A new
// pair adds 1 + 1 = 2 rows and gives true; repeating it, in either order, adds 0 and gives false.
// OR IGNORE passes over duplicate rows only: an id without a user still breaks the foreign key and
// throws ConstraintError.
bool SqliteSocialStore::addFriendship(const std::string& userId, const std::string& friendId) {
    return db_.write([&](Connection& c) {
        int added = c.execute("INSERT OR IGNORE INTO social_friends (user_id, friend_id) VALUES (?, ?)", userId, friendId);
        added += c.execute("INSERT OR IGNORE INTO social_friends (user_id, friend_id) VALUES (?, ?)", friendId, userId);
        return added > 0;
    });
}

// Deletes the same two rows addFriendship makes, whichever user is named first.
bool SqliteSocialStore::removeFriendship(const std::string& userId, const std::string& friendId) {
    return db_.write([&](Connection& c) {
        int removed = c.execute("DELETE FROM social_friends WHERE user_id = ? AND friend_id = ?", userId, friendId);
        removed += c.execute("DELETE FROM social_friends WHERE user_id = ? AND friend_id = ?", friendId, userId);
        return removed > 0;
    });
}

std::vector<SocialFriend> SqliteSocialStore::friendsOf(const std::string& userId) {
    return db_.read([&](Connection& c) {
        // The LEFT JOIN keeps friends who don't play: their p.user_id is NULL, so the fourth
        // column is 0. The password hash isn't selected and stays empty in the result.
        auto q = c.query(
            "SELECT u.user_id, u.name, u.first_name, p.user_id IS NOT NULL FROM social_friends f "
            "JOIN social_users u ON u.user_id = f.friend_id LEFT JOIN social_players p ON p.user_id = u.user_id "
            "WHERE f.user_id = ? ORDER BY u.name",
            userId);
        std::vector<SocialFriend> friends;
        while (q.next()) friends.push_back({{q.text(0), q.text(1), q.text(2), {}}, q.integer(3) != 0});
        return friends;
    });
}

std::size_t SqliteSocialStore::friendCount(const std::string& userId) {
    return db_.read([&](Connection& c) {
        auto q = c.query("SELECT COUNT(*) FROM social_friends WHERE user_id = ?", userId);
        // COUNT(*) gives one row even when nothing matches, so the step needs no test and a user
        // without friends gets 0.
        q.next();
        return static_cast<std::size_t>(q.integer(0));
    });
}

bool SqliteSocialStore::isPlayer(const std::string& userId) {
    return db_.read([&](Connection& c) { return c.query("SELECT 1 FROM social_players WHERE user_id = ?", userId).next(); });
}

// Inserts one row per recipient and names the whole request by the first row's id: recipients
// stored as rows 41, 42 and 43 give "41". With no recipients nothing is stored and the answer is
// "0". One refused recipient, such as an unknown user, undoes the rows of all.
std::string SqliteSocialStore::addAppRequest(const AppRequestRecord& request, std::int64_t now) {
    return db_.write([&](Connection& c) {
        std::int64_t first = 0;
        for (const auto& to : request.toUserIds) {
            c.execute("INSERT INTO social_app_requests (from_user_id, to_user_id, message, data, title, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      request.fromUserId, to, request.message, request.data, request.title, now);
            // Zero can mean "not set yet" because the AUTOINCREMENT ids start at 1.
            if (first == 0) {
                // The rowid belongs to this connection, and no other write runs on it during the
                // job, so this is the row just inserted.
                auto q = c.query("SELECT last_insert_rowid()");
                q.next();
                first = q.integer(0);
            }
        }
        return std::to_string(first);
    });
}

std::string SqliteSocialStore::addShare(const std::string& userId, const std::string& link, std::int64_t now) {
    return db_.write([&](Connection& c) {
        c.execute("INSERT INTO social_shares (user_id, link, created_at) VALUES (?, ?, ?)", userId, link, now);
        auto q = c.query("SELECT last_insert_rowid()");
        q.next();
        // The post id joins the user and the row: share 7 of user 1001 becomes "1001_7".
        return userId + "_" + std::to_string(q.integer(0));
    });
}

}  // namespace pool::services::social
