#include "services/social/SqlSocialStore.h"

#include "services/social/SocialSchema.h"
#include "services/storage/ServerDatabase.h"

#include <stdexcept>

namespace pool::services::social {

namespace {

// Bounds the search for an unused id, so a generator that keeps repeating itself ends in an
// exception and not in an endless loop.
constexpr int kMaxIdAttempts = 16;

// A user who is given an access token of the game plays it from then on.
template <typename Connection>
void markPlayer(Connection& c, const std::string& userId, std::int64_t now) {
    // A user gets a new token at each sign-in, so the row often exists already; the conflict
    // clause then keeps the first `since` time.
    c.execute("INSERT INTO social_players (user_id, since) VALUES (?, ?) ON CONFLICT DO NOTHING", userId, now);
}

}  // namespace

template <typename Db>
SqlSocialStore<Db>::SqlSocialStore(Db& database) : db_(database) {
    // The user steps run before the graph steps, whose tables are queried together with
    // social_users. The type of db_ selects the matching socialSchema overload.
    db_.migrate("social", socialSchema(db_).users);
    db_.migrate("social_graph", socialSchema(db_).graph);
}

template <typename Db>
std::optional<std::string> SqlSocialStore<Db>::addUser(const std::string& name, const std::string& passwordHash,
                                                      const std::string& firstName,
                                                      const std::function<std::string()>& ids, std::int64_t now) {
    return db_.write([&](auto& c) -> std::optional<std::string> {
        // A taken name is an expected outcome and returns empty before any id is made. Running out
        // of ids throws instead, so callers can tell the two apart.
        if (c.query("SELECT 1 FROM social_users WHERE name = ?", name).next()) return std::nullopt;
        for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
            std::string id = ids();
            // A candidate id already in use is skipped and `ids` is asked again, up to
            // kMaxIdAttempts times.
            if (c.query("SELECT 1 FROM social_users WHERE user_id = ?", id).next()) continue;
            c.execute("INSERT INTO social_users (user_id, name, first_name, password_hash, created_at) "
                      "VALUES (?, ?, ?, ?, ?)",
                      id, name, firstName, passwordHash, now);
            return id;
        }
        throw std::runtime_error("no free social-network user id after repeated attempts");
    });
}

template <typename Db>
std::optional<SocialUser> SqlSocialStore<Db>::userWhere(const char* column, const std::string& value) {
    // `column` is one of our own column names, never outside input.
    std::string sql = std::string("SELECT user_id, name, first_name, password_hash FROM social_users WHERE ") + column +
                      " = ?";
    // The column name has to be part of the SQL text because a placeholder can stand only for a
    // value; `value` itself is bound. For "name" the statement ends in "WHERE name = ?".
    return db_.read([&](auto& c) -> std::optional<SocialUser> {
        auto q = c.query(sql, value);
        if (!q.next()) return std::nullopt;
        return SocialUser{q.text(0), q.text(1), q.text(2), q.text(3)};
    });
}

template <typename Db>
std::optional<SocialUser> SqlSocialStore<Db>::userByName(const std::string& name) { return userWhere("name", name); }

template <typename Db>
std::optional<SocialUser> SqlSocialStore<Db>::userById(const std::string& userId) { return userWhere("user_id", userId); }

template <typename Db>
void SqlSocialStore<Db>::addToken(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAt,
                                 std::int64_t now) {
    db_.write([&](auto& c) {
        // Expired rows are cleared whenever a token is added, which keeps the table from growing
        // without end. The limit mirrors tokenUser: a token with expires_at 1000 is live at 999
        // and counts as expired at 1000.
        c.execute("DELETE FROM social_tokens WHERE expires_at <= ?", now);
        c.execute("INSERT INTO social_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)", tokenHash, userId,
                  expiresAt);
        // Shares the write callback with the token insert, so every path that stores a token also
        // makes its user a player.
        markPlayer(c, userId, now);
    });
}

template <typename Db>
std::optional<std::string> SqlSocialStore<Db>::tokenUser(const std::string& tokenHash, std::int64_t now) {
    return db_.read([&](auto& c) -> std::optional<std::string> {
        // Checks the expiry itself, because expired rows stay in the table until the next
        // addToken.
        auto q = c.query("SELECT user_id FROM social_tokens WHERE token_hash = ? AND expires_at > ?", tokenHash, now);
        if (!q.next()) return std::nullopt;
        return q.text(0);
    });
}

// --- the graph ---

template <typename Db>
bool SqlSocialStore<Db>::addFriendship(const std::string& userId, const std::string& friendId) {
    return db_.write([&](auto& c) {
        // Both directions are stored, since friendsOf and friendCount look only at user_id. A new
        // friendship adds 2 rows and an existing one 0; if just one direction was present, the
        // missing row is added and the result is true.
        int added = c.execute("INSERT INTO social_friends (user_id, friend_id) VALUES (?, ?) ON CONFLICT DO NOTHING", userId, friendId);
        added += c.execute("INSERT INTO social_friends (user_id, friend_id) VALUES (?, ?) ON CONFLICT DO NOTHING", friendId, userId);
        return added > 0;
    });
}

template <typename Db>
bool SqlSocialStore<Db>::removeFriendship(const std::string& userId, const std::string& friendId) {
    return db_.write([&](auto& c) {
        // Both mirrored rows have to go, or one user would still list the other. Removing either
        // one is enough for true.
        int removed = c.execute("DELETE FROM social_friends WHERE user_id = ? AND friend_id = ?", userId, friendId);
        removed += c.execute("DELETE FROM social_friends WHERE user_id = ? AND friend_id = ?", friendId, userId);
        return removed > 0;
    });
}

template <typename Db>
std::vector<SocialFriend> SqlSocialStore<Db>::friendsOf(const std::string& userId) {
    return db_.read([&](auto& c) {
        // The LEFT JOIN keeps friends without a social_players row and gives them 0 in the last
        // column; an inner join would drop everyone who has not played yet.
        auto q = c.query(
            "SELECT u.user_id, u.name, u.first_name, CASE WHEN p.user_id IS NULL THEN 0 ELSE 1 END FROM social_friends f "
            "JOIN social_users u ON u.user_id = f.friend_id LEFT JOIN social_players p ON p.user_id = u.user_id "
            "WHERE f.user_id = ? ORDER BY u.name",
            userId);
        // The password hash is left empty in these users, so code that needs it must load the user
        // through userByName or userById.
        std::vector<SocialFriend> friends;
        while (q.next()) friends.push_back({{q.text(0), q.text(1), q.text(2), {}}, q.integer(3) != 0});
        return friends;
    });
}

template <typename Db>
std::size_t SqlSocialStore<Db>::friendCount(const std::string& userId) {
    return db_.read([&](auto& c) {
        auto q = c.query("SELECT COUNT(*) FROM social_friends WHERE user_id = ?", userId);
        // COUNT(*) yields one row even for a user without friends, so the result can be read
        // without testing next(). Each friend counts once, as only the rows of this side match.
        q.next();
        return static_cast<std::size_t>(q.integer(0));
    });
}

template <typename Db>
bool SqlSocialStore<Db>::isPlayer(const std::string& userId) {
    return db_.read([&](auto& c) { return c.query("SELECT 1 FROM social_players WHERE user_id = ?", userId).next(); });
}

template <typename Db>
std::string SqlSocialStore<Db>::addAppRequest(const AppRequestRecord& request, std::int64_t now) {
    return db_.write([&](auto& c) {
        // Each recipient gets a row of his own, and the first row's id stands for the whole
        // request: rows 41, 42 and 43 return "41". An empty recipient list inserts nothing and
        // returns "0", so callers should make sure there is at least one.
        std::int64_t first = 0;
        for (const auto& to : request.toUserIds) {
            auto q = c.query("INSERT INTO social_app_requests (from_user_id, to_user_id, message, data, title, created_at) "
                             "VALUES (?, ?, ?, ?, ?, ?) RETURNING request_id",
                             request.fromUserId, to, request.message, request.data, request.title, now);
            q.next();
            if (first == 0) first = q.integer(0);
        }
        return std::to_string(first);
    });
}

template <typename Db>
std::string SqlSocialStore<Db>::addShare(const std::string& userId, const std::string& link, std::int64_t now) {
    return db_.write([&](auto& c) {
        // RETURNING hands back the key the database has just given the row. The post id joins it
        // to the user: share 7 of user 1234 becomes "1234_7".
        auto q = c.query("INSERT INTO social_shares (user_id, link, created_at) VALUES (?, ?, ?) RETURNING share_id",
                         userId, link, now);
        q.next();
        return userId + "_" + std::to_string(q.integer(0));
    });
}

// The caller owns the store, but the store only refers to the database, which therefore has to
// outlive it.
std::unique_ptr<SocialStore> openSocialStore(storage::ServerDatabase& database) {
    return database.open<SocialStore, SqlSocialStore>();
}

// The member definitions live in this .cpp, so the template is instantiated here for each
// supported database. A further type would need its own line here and a socialSchema overload.
template class SqlSocialStore<storage::Database>;
template class SqlSocialStore<storage::PostgresDatabase>;

}  // namespace pool::services::social
