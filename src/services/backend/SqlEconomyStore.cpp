/*
 * Keeps the players' coins as a ledger with a running balance, and the stakes of matches as money
 * taken at opening and paid out or given back once. Coin movements go through `book`, which writes
 * ledger, balance and the visible "Coins" record together. Rules that fail midway throw Refused
 * inside the write, which undoes it, and `refusable` turns that into a result. Request ids,
 * once-only keys and match states make repeated calls harmless. The tables refer to accounts and
 * user_data, so the back-end store's migration has to run before this one.
 */
#include "services/backend/SqlEconomyStore.h"

#include "services/storage/ServerDatabase.h"

#include <algorithm>
#include <sstream>

namespace pool::services::backend {

namespace {

// The carry-over accepts plain digits of at most 15 characters, which fit a 64-bit integer. A
// "Coins" value of "2500" becomes a balance of 2500, one ledger row of 2500 and a used "grant:"
// key, while "" or "-5" is skipped and such a player simply starts without a balance row.
// AUTOINCREMENT never reuses an id, so id order is booking order.
constexpr std::string_view kSqliteV1 = R"sql(
CREATE TABLE economy_balances (
    player_id TEXT PRIMARY KEY REFERENCES accounts (player_id),
    balance   INTEGER NOT NULL CHECK (balance >= 0)
) WITHOUT ROWID;
CREATE TABLE economy_ledger (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    amount    INTEGER NOT NULL,
    reason    TEXT NOT NULL,
    ref       TEXT NOT NULL,
    at        INTEGER NOT NULL
);
CREATE INDEX economy_ledger_by_player ON economy_ledger (player_id, id);
CREATE TABLE economy_requests (
    scope      TEXT NOT NULL,
    request_id TEXT NOT NULL,
    operation  TEXT NOT NULL,
    at         INTEGER NOT NULL,
    PRIMARY KEY (scope, request_id)
) WITHOUT ROWID;
CREATE TABLE economy_once (
    key TEXT PRIMARY KEY,
    at  INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE economy_matches (
    match_id  TEXT PRIMARY KEY,
    players   TEXT NOT NULL,
    stake     INTEGER NOT NULL,
    state     TEXT NOT NULL,
    winner    TEXT NOT NULL DEFAULT '',
    opened_at INTEGER NOT NULL,
    closed_at INTEGER
) WITHOUT ROWID;
CREATE INDEX economy_matches_by_state ON economy_matches (state);
-- Balances the game wrote itself before the back-end kept the books: carried over as the
-- account's grant, so that every balance is the sum of its ledger from here on.
INSERT INTO economy_balances (player_id, balance)
    SELECT player_id, CAST(value AS INTEGER) FROM user_data
    WHERE key = 'Coins' AND value <> '' AND value NOT GLOB '*[^0-9]*' AND length(value) <= 15;
INSERT INTO economy_ledger (player_id, amount, reason, ref, at)
    SELECT player_id, balance, 'grant', 'carried over', strftime('%s', 'now') FROM economy_balances;
INSERT INTO economy_once (key, at)
    SELECT 'grant:' || player_id, strftime('%s', 'now') FROM economy_balances;
)sql";


// Same tables and carry-over as the SQLite text, and the two must be changed together, since the
// queries below are shared. The pattern does the work of the three SQLite conditions: digits
// alone, 1 to 15 of them.
constexpr std::string_view kPostgresV1 = R"sql(
CREATE TABLE economy_balances (
    player_id TEXT PRIMARY KEY REFERENCES accounts (player_id),
    balance   BIGINT NOT NULL CHECK (balance >= 0)
);
CREATE TABLE economy_ledger (
    id        BIGSERIAL PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    amount    BIGINT NOT NULL,
    reason    TEXT NOT NULL,
    ref       TEXT NOT NULL,
    at        BIGINT NOT NULL
);
CREATE INDEX economy_ledger_by_player ON economy_ledger (player_id, id);
CREATE TABLE economy_requests (
    scope      TEXT NOT NULL,
    request_id TEXT NOT NULL,
    operation  TEXT NOT NULL,
    at         BIGINT NOT NULL,
    PRIMARY KEY (scope, request_id)
);
CREATE TABLE economy_once (
    key TEXT PRIMARY KEY,
    at  BIGINT NOT NULL
);
CREATE TABLE economy_matches (
    match_id  TEXT PRIMARY KEY,
    players   TEXT NOT NULL,
    stake     BIGINT NOT NULL,
    state     TEXT NOT NULL,
    winner    TEXT NOT NULL DEFAULT '',
    opened_at BIGINT NOT NULL,
    closed_at BIGINT
);
CREATE INDEX economy_matches_by_state ON economy_matches (state);
INSERT INTO economy_balances (player_id, balance)
    SELECT player_id, CAST(value AS BIGINT) FROM user_data WHERE key = 'Coins' AND value ~ '^[0-9]{1,15}$';
INSERT INTO economy_ledger (player_id, amount, reason, ref, at)
    SELECT player_id, balance, 'grant', 'carried over', CAST(extract(epoch FROM now()) AS BIGINT) FROM economy_balances;
INSERT INTO economy_once (key, at)
    SELECT 'grant:' || player_id, CAST(extract(epoch FROM now()) AS BIGINT) FROM economy_balances;
)sql";

// Overloads pick the schema by database type at compile time. The list is static because a
// reference to it is returned.
const std::vector<storage::Migration>& migrationsOf(const storage::Database&) {
    static const std::vector<storage::Migration> steps{{1, kSqliteV1}};
    return steps;
}

const std::vector<storage::Migration>& migrationsOf(const storage::PostgresDatabase&) {
    static const std::vector<storage::Migration> steps{{1, kPostgresV1}};
    return steps;
}

// The words stored in economy_matches.state. A match goes from open to settled or refunded and
// never back; respelling one would orphan rows already stored.
constexpr const char* kOpen = "open";
constexpr const char* kSettled = "settled";
constexpr const char* kRefunded = "refunded";

/// Thrown inside a write to undo it and answer `result`.
struct Refused {
    EconomyResult result;
};

bool accountExists(auto& c, const std::string& playerId) {
    return c.query("SELECT 1 FROM accounts WHERE player_id = ?", playerId).next();
}

// A player has no row until the first booking, so a missing row counts as 0. It does not tell an
// unknown account from an empty purse; callers check that separately.
std::int64_t balanceOf(auto& c, const std::string& playerId) {
    auto q = c.query("SELECT balance FROM economy_balances WHERE player_id = ?", playerId);
    return q.next() ? q.integer(0) : 0;
}

// A missing record and an empty one differ: "Chats" may be stored as an empty string, while "Cues"
// gets a default when missing.
std::optional<std::string> userValue(auto& c, const std::string& playerId, const std::string& key) {
    auto q = c.query("SELECT value FROM user_data WHERE player_id = ? AND key = ?", playerId, key);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

// Stores the record as public, even if it was private before, so other players can read it.
void writeUserValue(auto& c, const std::string& playerId, const std::string& key, const std::string& value,
                    std::int64_t now) {
    c.execute("INSERT INTO user_data (player_id, key, value, public, updated_at) VALUES (?, ?, ?, 1, ?) "
              "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = 1, "
              "updated_at = excluded.updated_at",
              playerId, key, value, now);
}

// One ledger row, the balance it moves and the "Coins" record that shows it.
void book(auto& c, const BalanceChange& change, std::int64_t now) {
    // Throws instead of returning, because earlier steps of the same write, such as a first
    // player's stake, must be undone too.
    if (!accountExists(c, change.playerId)) throw Refused{EconomyResult::NotFound};
    // Debits are negative amounts. From a balance of 100, an amount of -30 leaves 70, adds a
    // ledger row of -30 and sets "Coins" to "70".
    std::int64_t balance = balanceOf(c, change.playerId) + change.amount;
    if (balance < 0) throw Refused{EconomyResult::NotEnoughCoins};
    c.execute("INSERT INTO economy_balances (player_id, balance) VALUES (?, ?) "
              "ON CONFLICT (player_id) DO UPDATE SET balance = excluded.balance",
              change.playerId, balance);
    c.execute("INSERT INTO economy_ledger (player_id, amount, reason, ref, at) VALUES (?, ?, ?, ?, ?)",
              change.playerId, change.amount, change.reason, change.ref, now);
    writeUserValue(c, change.playerId, "Coins", std::to_string(balance), now);
}

// The owned lists grow by ";'index'"; a missing "Cues" is the starting cue's list.
void appendItem(auto& c, const std::string& playerId, const ItemAppend& item, std::int64_t now) {
    // Buying cue 5 with no stored list gives "'0';'5'". For another missing list the start is
    // empty, so index 2 gives ";'2'" with a leading separator.
    std::string list = userValue(c, playerId, item.listKey).value_or(item.listKey == "Cues" ? "'0'" : "");
    // The quotes make the search exact: '1' is not found inside '12', as a bare 1 would be.
    std::string quoted = "'" + std::to_string(item.index) + "'";
    if (list.find(quoted) != std::string::npos) throw Refused{EconomyResult::AlreadyOwned};
    writeUserValue(c, playerId, item.listKey, list + ";" + quoted, now);
}

// Fills in just what is missing, so running it for a player who already owns items changes
// nothing.
void writeStartingLists(auto& c, const std::string& playerId, std::int64_t now) {
    if (!userValue(c, playerId, "Cues")) writeUserValue(c, playerId, "Cues", "'0'", now);
    if (!userValue(c, playerId, "Chats")) writeUserValue(c, playerId, "Chats", "", now);
}

void useOnce(auto& c, const OnceRule& rule, std::int64_t now) {
    auto q = c.query("SELECT at FROM economy_once WHERE key = ?", rule.key);
    if (q.next()) {
        // A cool-down of 0 means once for good. Used at 1000 with 3600 seconds, the rule refuses
        // at 4599 and allows again at 4600.
        bool coolingDown = rule.coolDownSeconds == 0 || q.integer(0) + rule.coolDownSeconds > now;
        if (coolingDown) throw Refused{EconomyResult::AlreadyClaimed};
    }
    // Restarts the cool-down. If a later step of the same write is refused this is undone as well,
    // so a failed claim is not used up.
    c.execute("INSERT INTO economy_once (key, at) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET at = excluded.at",
              rule.key, now);
}

// Replayed or RequestIdReused when the id was used; otherwise records it.
std::optional<EconomyResult> recordRequest(auto& c, const EconomyChange& change, std::int64_t now) {
    // An empty id opts out of replay protection.
    if (change.requestId.empty()) return std::nullopt;
    auto q = c.query("SELECT operation FROM economy_requests WHERE scope = ? AND request_id = ?", change.requestScope,
                     change.requestId);
    // The same id with the same operation text is a retry; with another text it is a clash, and
    // neither changes any coins.
    if (q.next()) return q.text(0) == change.operation ? EconomyResult::Replayed : EconomyResult::RequestIdReused;
    // Recorded before the work is done, yet a refusal afterwards removes it again, so the same id
    // may be retried, for instance once the player has enough coins.
    c.execute("INSERT INTO economy_requests (scope, request_id, operation, at) VALUES (?, ?, ?, ?)",
              change.requestScope, change.requestId, change.operation, now);
    return std::nullopt;
}

// Player ids must not contain a comma, or `split` would return more players than were joined.
// Order is kept, which openMatch relies on when it compares lists.
std::string joined(const std::vector<std::string>& players) {
    std::string text;
    for (const auto& p : players) text += (text.empty() ? "" : ",") + p;
    return text;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');) items.push_back(item);
    return items;
}

// Works inside a read or a write alike, so the match operations can check the state in the
// transaction that changes it.
std::optional<MatchRecord> readMatch(auto& c, const std::string& matchId) {
    auto q = c.query("SELECT players, stake, state, winner FROM economy_matches WHERE match_id = ?", matchId);
    if (!q.next()) return std::nullopt;
    return MatchRecord{matchId, split(q.text(0)), q.integer(1), q.text(2), q.text(3)};
}

// Does not check the current state; callers make sure that the match is open first.
void closeMatch(auto& c, const std::string& matchId, const char* state, const std::string& winner,
                std::int64_t now) {
    c.execute("UPDATE economy_matches SET state = ?, winner = ?, closed_at = ? WHERE match_id = ?", state, winner, now,
              matchId);
}

// The catch stands outside `db.write`, so the exception crosses the transaction and undoes it.
// Catching it inside the lambda would commit the steps made before the refusal.
template <typename Db, typename F>
EconomyResult refusable(Db& db, F&& fn) {
    try {
        return db.write(std::forward<F>(fn));
    } catch (const Refused& refused) {
        return refused.result;
    }
}

}  // namespace

template <typename Db>
SqlEconomyStore<Db>::SqlEconomyStore(Db& database) : db_(database) {
    db_.migrate("economy", migrationsOf(db_));
}

template <typename Db>
EconomyResult SqlEconomyStore<Db>::apply(const EconomyChange& change, std::int64_t now) {
    return refusable(db_, [&](auto& c) {
        // Asked before the once rule, so a retry of a successful claim is answered Replayed and
        // not AlreadyClaimed.
        if (auto earlier = recordRequest(c, change, now)) return *earlier;
        if (change.once) useOnce(c, *change.once, now);
        for (const auto& balanceChange : change.changes) book(c, balanceChange, now);
        if (change.changes.empty()) return EconomyResult::Ok;
        // Item and starting lists go to the player of the first balance change, which is why a
        // change without any has returned by now. Putting another player first would hand over the
        // goods to the wrong account.
        const std::string& player = change.changes.front().playerId;
        // Comes after the payment, but an item already owned throws and takes the booking back
        // with it.
        if (change.item) appendItem(c, player, *change.item, now);
        if (change.startingLists) writeStartingLists(c, player, now);
        return EconomyResult::Ok;
    });
}

// Defaults match those used on writing: a missing "Cues" shows the starting cue, a missing "Chats"
// an empty list. Nothing is stored by reading.
template <typename Db>
std::optional<Holdings> SqlEconomyStore<Db>::holdings(const std::string& playerId) {
    return db_.read([&](auto& c) -> std::optional<Holdings> {
        if (!accountExists(c, playerId)) return std::nullopt;
        return Holdings{balanceOf(c, playerId), userValue(c, playerId, "Cues").value_or("'0'"),
                        userValue(c, playerId, "Chats").value_or("")};
    });
}

// Newest first, sorted by id because several rows can carry the same second.
template <typename Db>
std::vector<LedgerEntry> SqlEconomyStore<Db>::history(const std::string& playerId, std::int64_t offset,
                                                     std::int64_t limit) {
    return db_.read([&](auto& c) {
        std::vector<LedgerEntry> rows;
        auto q = c.query("SELECT amount, reason, ref, at FROM economy_ledger WHERE player_id = ? "
                         "ORDER BY id DESC LIMIT ? OFFSET ?",
                         playerId, limit, offset);
        while (q.next()) rows.push_back({q.integer(0), q.text(1), q.text(2), q.integer(3)});
        return rows;
    });
}

// Gives a figure to check against the balance: `book` changes both by the same amount, so they
// should agree. No rows add up to 0.
template <typename Db>
std::int64_t SqlEconomyStore<Db>::ledgerSum(const std::string& playerId) {
    return db_.read([&](auto& c) {
        auto q = c.query("SELECT COALESCE(SUM(amount), 0) FROM economy_ledger WHERE player_id = ?", playerId);
        q.next();
        return q.integer(0);
    });
}

// Takes the stake from all players or from none. `shortOf` lists those who cannot pay and is set
// outside the transaction, so it survives the undoing of the write.
template <typename Db>
EconomyResult SqlEconomyStore<Db>::openMatch(const std::string& matchId, const std::vector<std::string>& players,
                                            std::int64_t stake, std::int64_t now, std::vector<std::string>& shortOf) {
    return refusable(db_, [&](auto& c) {
        shortOf.clear();  // a write may run again (a concurrent one on PostgreSQL)
        if (auto earlier = readMatch(c, matchId)) {
            // The order of players counts as well, so the same two names swapped are a clash. The
            // state is not compared: repeating the call for a closed match is still Replayed.
            bool same = earlier->players == players && earlier->stake == stake;
            return same ? EconomyResult::Replayed : EconomyResult::RequestIdReused;
        }
        // A separate pass before any booking, so that every player who is short gets reported, not
        // merely the first one.
        for (const auto& player : players) {
            if (!accountExists(c, player)) throw Refused{EconomyResult::NotFound};
            if (balanceOf(c, player) < stake) shortOf.push_back(player);
        }
        if (!shortOf.empty()) throw Refused{EconomyResult::NotEnoughCoins};
        for (const auto& player : players) book(c, {player, -stake, "stake", matchId}, now);
        c.execute("INSERT INTO economy_matches (match_id, players, stake, state, opened_at) VALUES (?, ?, ?, ?, ?)",
                  matchId, joined(players), stake, kOpen, now);
        return EconomyResult::Ok;
    });
}

// Pays the whole pot to the winner. NotFound covers both an unknown match and a winner who does
// not play in it.
template <typename Db>
EconomyResult SqlEconomyStore<Db>::settleMatch(const std::string& matchId, const std::string& winner,
                                              std::int64_t now) {
    return refusable(db_, [&](auto& c) {
        auto match = readMatch(c, matchId);
        if (!match) return EconomyResult::NotFound;
        // Must precede the check for open: a retry with the same winner is Replayed, while another
        // winner, or a refunded match, is MatchClosed.
        if (match->state == kSettled && match->winner == winner) return EconomyResult::Replayed;
        if (match->state != kOpen) return EconomyResult::MatchClosed;
        bool seated = std::find(match->players.begin(), match->players.end(), winner) != match->players.end();
        if (!seated) return EconomyResult::NotFound;
        // The stakes were taken at opening, so two players at 50 give 100, and the match's ledger
        // rows -50, -50 and +100 add up to 0.
        auto pot = match->stake * static_cast<std::int64_t>(match->players.size());
        book(c, {winner, pot, "payout", matchId}, now);
        // In the same write as the payout: a match still open after paying could be paid again.
        closeMatch(c, matchId, kSettled, winner, now);
        return EconomyResult::Ok;
    });
}

// Returns each player's own stake. Settling and refunding both require the open state and both
// leave it, so one match cannot have both.
template <typename Db>
EconomyResult SqlEconomyStore<Db>::refundMatch(const std::string& matchId, std::int64_t now) {
    return refusable(db_, [&](auto& c) {
        auto match = readMatch(c, matchId);
        if (!match) return EconomyResult::NotFound;
        if (match->state == kRefunded) return EconomyResult::Replayed;
        if (match->state != kOpen) return EconomyResult::MatchClosed;
        for (const auto& player : match->players) book(c, {player, match->stake, "refund", matchId}, now);
        closeMatch(c, matchId, kRefunded, "", now);
        return EconomyResult::Ok;
    });
}

template <typename Db>
std::optional<MatchRecord> SqlEconomyStore<Db>::match(const std::string& matchId) {
    return db_.read([&](auto& c) { return readMatch(c, matchId); });
}

// State and winner are filled in without reading them: the condition fixes the state, and
// closeMatch is what sets a winner.
template <typename Db>
std::vector<MatchRecord> SqlEconomyStore<Db>::openMatches() {
    return db_.read([&](auto& c) {
        std::vector<MatchRecord> list;
        auto q = c.query("SELECT match_id, players, stake FROM economy_matches WHERE state = ?", kOpen);
        while (q.next()) list.push_back({q.text(0), split(q.text(1)), q.integer(2), kOpen, ""});
        return list;
    });
}

// Callers get the interface alone; which engine is behind it is settled by the database.
std::unique_ptr<EconomyStore> openEconomyStore(storage::ServerDatabase& database) {
    return database.open<EconomyStore, SqlEconomyStore>();
}

// Compiles the members for both engines here, where their bodies are visible.
template class SqlEconomyStore<storage::Database>;
template class SqlEconomyStore<storage::PostgresDatabase>;

}  // namespace pool::services::backend
