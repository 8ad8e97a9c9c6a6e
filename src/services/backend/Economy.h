#pragma once
// The back-end's economy: the only writer of what carries value (the balance, the owned cues and
// chat packs). Players ask for operations with their session; the room service and the ad
// stand-in ask with the deployment's service key. Prices and amounts are the server's own. Every
// operation validates its input, is one transaction of the store and throws ApiError when
// refused, which then has changed nothing. Requests with an id already applied change nothing.

#include "services/backend/EconomyStore.h"

#include <optional>
#include <string>
#include <vector>

namespace pool::services {
class ServiceClock;
}

namespace pool::services::backend {

class BackendStore;

/// What a player operation answers: the balance and owned lists after it.
struct EconomyAnswer {
    Holdings holdings;
    bool applied = true;  // false when the request id had been applied before
};

/// The balances after a match operation, in the order of the match's players.
struct MatchAnswer {
    MatchRecord match;
    std::vector<std::int64_t> balances;
};

class Economy {
public:
    Economy(EconomyStore& store, BackendStore& accounts, const ServiceClock& clock);

    /// The user-data keys only the back-end writes ("Coins", "Cues", "Chats").
    static bool isServerOwnedKey(const std::string& key);

    // --- for the player of a session ---
    /// The starting coins, once per account; `applied` is false when it was given before.
    EconomyAnswer claimStartingGrant(const std::string& caller, const std::string& requestId);
    /// Buys a cue or a chat pack ("cue" or "chat") at the server's price.
    EconomyAnswer purchase(const std::string& caller, const std::string& requestId, const std::string& kind,
                           std::int64_t index);
    /// A reward the game asks for: "share" (a won match), "invite" (a friend invited, once per
    /// friend) or "inbox" (an invited friend who plays, once per friend).
    EconomyAnswer claimReward(const std::string& caller, const std::string& requestId, const std::string& reason,
                              const std::string& ref);
    /// Gives a friend the gift of coins, once a day per pair on the server's clock.
    EconomyAnswer sendGift(const std::string& caller, const std::string& requestId, const std::string& friendId);
    /// The caller's ledger, newest first.
    std::vector<LedgerEntry> history(const std::string& caller, std::int64_t offset, std::int64_t limit);
    Holdings holdings(const std::string& playerId);

    // --- for the services ---
    /// Takes the stake from every player or from none (409 NotEnoughCoins names who cannot pay).
    MatchAnswer openMatch(const std::string& matchId, const std::vector<std::string>& players, std::int64_t stake);
    /// Pays the winner twice the stake, once.
    MatchAnswer settleMatch(const std::string& matchId, const std::string& winner);
    /// Gives both stakes back.
    MatchAnswer refundMatch(const std::string& matchId);
    /// Refunds every match still open; for a restart that lost its rooms. Returns how many.
    int refundOpenMatches();
    /// The ad network's confirmation of a completed rewarded video: pays once per view.
    EconomyAnswer confirmVideoReward(const std::string& playerId, const std::string& viewId);

private:
    EconomyAnswer run(const EconomyChange& change, const std::string& playerId);
    MatchAnswer matchAnswer(const std::string& matchId);

    EconomyStore& store_;
    BackendStore& accounts_;
    const ServiceClock& clock_;
};

}  // namespace pool::services::backend
