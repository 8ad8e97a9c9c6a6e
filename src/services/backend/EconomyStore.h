#pragma once
// Where the economy keeps its books: balances, the ledger, the ids of requests already applied,
// the once-only markers of rewards and the matches with their stakes. One interface so that
// database can stand behind it; SqlEconomyStore serves SQLite and PostgreSQL.
//
// Every operation is one transaction that writes the ledger rows, the request id and the
// player-data records "Coins", "Cues" and "Chats" (in the grammar the game reads) together:
// it happens whole or not at all, and a balance is always the sum of its ledger.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pool::services::backend {

/// One row of the ledger.
struct LedgerEntry {
    std::int64_t amount = 0;  // signed: negative takes coins
    std::string reason;       // a protocol::economy::reason
    std::string ref;          // the match, room, item or friend the change belongs to; may be empty
    std::int64_t at = 0;      // Unix seconds, the server's clock
};

/// What a player holds: the balance and the owned-item lists as stored.
struct Holdings {
    std::int64_t balance = 0;
    std::string cues;
    std::string chats;
};

/// A change of one balance within an operation.
struct BalanceChange {
    std::string playerId;
    std::int64_t amount = 0;
    std::string reason;
    std::string ref;
};

/// An owned list ("Cues" or "Chats") that gets one more index.
struct ItemAppend {
    std::string listKey;
    int index = 0;
};

/// A reward that may be paid once per key, or once per cool-down when that is not 0.
struct OnceRule {
    std::string key;
    std::int64_t coolDownSeconds = 0;
};

/// One economy operation. `requestScope` + `requestId` make it idempotent: a second operation
/// with the same pair changes nothing and answers Replayed (RequestIdReused when the pair named
/// another `operation`).
struct EconomyChange {
    std::string requestScope;  // the player for its own requests, "service" for the services'
    std::string requestId;
    std::string operation;  // what the request asked for, to tell a retry from a reuse
    std::vector<BalanceChange> changes;
    std::optional<ItemAppend> item;  // applied to the first change's player
    bool startingLists = false;      // writes the first change's "Cues" and "Chats" when missing
    std::optional<OnceRule> once;
};

enum class EconomyResult {
    Ok,
    Replayed,         // this request was applied before: nothing changed now
    NotFound,         // an account does not exist
    NotEnoughCoins,   // a balance would go below 0
    AlreadyOwned,     // the item is in the list already
    AlreadyClaimed,   // the once-only rule was used (or its cool-down runs)
    RequestIdReused,  // the request id named another operation
    MatchClosed,      // the match was settled or refunded already
};

/// A match with stakes held by the back-end.
struct MatchRecord {
    std::string matchId;
    std::vector<std::string> players;
    std::int64_t stake = 0;
    std::string state;   // "open", "settled" or "refunded"
    std::string winner;  // once settled
};

class EconomyStore {
public:
    virtual ~EconomyStore() = default;

    /// Applies `change` whole (all balances, the item, the once-only rule) or not at all.
    virtual EconomyResult apply(const EconomyChange& change, std::int64_t now) = 0;
    /// Empty when the account does not exist.
    virtual std::optional<Holdings> holdings(const std::string& playerId) = 0;
    /// The player's ledger, newest first, `limit` rows from `offset`.
    virtual std::vector<LedgerEntry> history(const std::string& playerId, std::int64_t offset, std::int64_t limit) = 0;
    /// The sum of the player's ledger rows (the balance must equal it).
    virtual std::int64_t ledgerSum(const std::string& playerId) = 0;

    // --- matches ---
    /// Takes `stake` from every player and opens the match, or changes nothing: NotEnoughCoins
    /// (`shortOf` names who cannot pay), NotFound. A match id opened before answers Replayed
    /// when it names the same players and stake, RequestIdReused otherwise.
    virtual EconomyResult openMatch(const std::string& matchId, const std::vector<std::string>& players,
                                    std::int64_t stake, std::int64_t now, std::vector<std::string>& shortOf) = 0;
    /// Pays twice the stake to `winner` and closes the match. Replayed when it was settled for
    /// the same winner, MatchClosed when refunded or settled otherwise, NotFound for no match.
    virtual EconomyResult settleMatch(const std::string& matchId, const std::string& winner, std::int64_t now) = 0;
    /// Gives every stake back and closes the match; Replayed when refunded before, MatchClosed
    /// when settled.
    virtual EconomyResult refundMatch(const std::string& matchId, std::int64_t now) = 0;
    virtual std::optional<MatchRecord> match(const std::string& matchId) = 0;
    /// The matches still open (stakes taken, no payout or refund yet).
    virtual std::vector<MatchRecord> openMatches() = 0;
};

}  // namespace pool::services::backend
