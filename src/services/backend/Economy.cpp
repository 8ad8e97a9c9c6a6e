/*
 * Applies the rules of the coin economy, for purchases and rewards and for matches played for a
 * stake, over a store that keeps the books. A player operation checks its input, describes its
 * effect as one EconomyChange with a request id and, where needed, a once rule, and gives it to
 * run(), which applies it and answers with freshly read holdings. Match operations call the store
 * directly and answer through matchAnswer(). The store's refusals arrive as EconomyResult values
 * and leave as ApiError, while a replayed request passes as a success.
 */
#include "services/backend/Economy.h"

#include "protocol/backend/BackendProtocol.h"
#include "protocol/backend/EconomyProtocol.h"
#include "services/backend/ApiError.h"
#include "services/backend/BackendStore.h"
#include "services/backend/InputRules.h"
#include "services/storage/ServiceClock.h"

#include <algorithm>

namespace pool::services::backend {

namespace econ = pool::protocol::economy;
namespace error = econ::error;
namespace reason = econ::reason;

namespace {

constexpr std::size_t kRequestIdMax = 64;
constexpr std::size_t kRefMax = 64;

// Accepts character codes 33 to 126. Bytes of 128 and above fail whether char is signed (negative,
// so not above ' ') or unsigned (not below 127). Emptiness is tested apart because all_of is true
// for an empty text.
void requireToken(const char* field, const std::string& text, std::size_t max) {
    bool visible = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
    if (text.empty() || text.size() > max || !visible)
        throw invalidParams("'" + std::string(field) + "' must be 1.." + std::to_string(max) +
                            " visible ASCII characters");
}

void requireRequestId(const std::string& requestId) { requireToken("requestId", requestId, kRequestIdMax); }

// Being noreturn matters in throwRefusal(), where the NotFound case has no return of its own
// before the next case.
[[noreturn]] void accountNotFound() {
    throw ApiError(404, protocol::backend::error::kAccountNotFound, "no account has this player id");
}

// The refusals every operation shares; Ok and Replayed pass.
void throwRefusal(EconomyResult result, const std::string& notEnoughMessage) {
    switch (result) {
        case EconomyResult::Ok:
        case EconomyResult::Replayed: return;
        case EconomyResult::NotFound: accountNotFound();
        case EconomyResult::NotEnoughCoins: throw ApiError(409, error::kNotEnoughCoins, notEnoughMessage);
        case EconomyResult::AlreadyOwned: throw ApiError(409, error::kAlreadyOwned, "this item is owned already");
        case EconomyResult::AlreadyClaimed:
            throw ApiError(409, error::kAlreadyClaimed, "this reward was given already");
        case EconomyResult::RequestIdReused:
            throw ApiError(409, error::kRequestIdReused, "this request id was used for another operation");
        case EconomyResult::MatchClosed: throw ApiError(409, error::kMatchClosed, "this match is closed already");
    }
}

std::string coins(std::int64_t amount) { return std::to_string(amount) + (amount == 1 ? " coin" : " coins"); }

}  // namespace

Economy::Economy(EconomyStore& store, BackendStore& accounts, const ServiceClock& clock)
    : store_(store), accounts_(accounts), clock_(clock) {}

// The match is exact, case included. "Cues" and "Chats" are also the list keys that purchase()
// appends to, so a rename has to cover both places.
bool Economy::isServerOwnedKey(const std::string& key) { return key == "Coins" || key == "Cues" || key == "Chats"; }

Holdings Economy::holdings(const std::string& playerId) {
    auto held = store_.holdings(playerId);
    if (!held) accountNotFound();
    return *held;
}

// playerId is whose holdings the answer shows, not necessarily who is paid: sendGift() credits the
// friend but shows the caller. The answer's flag is true when this call applied the change and
// false for a replay.
EconomyAnswer Economy::run(const EconomyChange& change, const std::string& playerId) {
    EconomyResult result = store_.apply(change, clock_.nowSeconds());
    if (result == EconomyResult::NotEnoughCoins) {
        // The price is the first change with its sign turned, so -250 reads as 250; an operation
        // that can run short must list the payment first. The balance is a separate read, made
        // after the refusal.
        auto price = change.changes.empty() ? 0 : -change.changes.front().amount;
        throwRefusal(result, "not enough coins: this costs " + coins(price) + " and the balance is " +
                                 coins(holdings(playerId).balance));
    }
    throwRefusal(result, "");
    return {holdings(playerId), result == EconomyResult::Ok};
}

// Claiming again under a new request id is not an error for the caller: AlreadyClaimed is caught
// and answered with the current holdings and false, as a replay would be. Other refusals are
// passed on.
EconomyAnswer Economy::claimStartingGrant(const std::string& caller, const std::string& requestId) {
    requireRequestId(requestId);
    EconomyChange change{caller, requestId, "grant", {{caller, econ::amount::kStartingGrant, std::string(reason::kGrant), ""}}};
    change.once = OnceRule{"grant:" + caller, 0};
    change.startingLists = true;
    try {
        return run(change, caller);
    } catch (const ApiError& e) {
        if (e.code() != error::kAlreadyClaimed) throw;
        return {holdings(caller), false};
    }
}

// price stays empty when the index names no offer, which gives both kinds the same refusal. If cue
// 3 costs 500, the change holds -500 with the text "cue 3" and appends 3 to "Cues", so payment and
// item travel in one store call.
EconomyAnswer Economy::purchase(const std::string& caller, const std::string& requestId, const std::string& kind,
                                std::int64_t index) {
    requireRequestId(requestId);
    std::optional<std::int64_t> price;
    std::string listKey;
    if (kind == econ::kKindCue) {
        if (auto cue = econ::cueOffer(index)) price = cue->price;
        listKey = "Cues";
    } else if (kind == econ::kKindChat) {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one.
        if (index >= 0 && index < static_cast<std::int64_t>(econ::kChatPackPrices.size()))
            price = econ::kChatPackPrices[static_cast<std::size_t>(index)];
        listKey = "Chats";
    } else {
        throw invalidParams("'kind' must be \"cue\" or \"chat\"");
    }
    if (!price) throw invalidParams("'index' names no " + kind + " of the shop");
    std::string item = kind + " " + std::to_string(index);
    EconomyChange change{caller, requestId, "purchase " + item, {{caller, -*price, std::string(reason::kPurchase), item}}};
    change.item = ItemAppend{listKey, static_cast<int>(index)};
    return run(change, caller);
}

EconomyAnswer Economy::claimReward(const std::string& caller, const std::string& requestId, const std::string& why,
                                   const std::string& ref) {
    requireRequestId(requestId);
    requireToken("ref", ref, kRefMax);
    std::int64_t amount = 0;
    if (why == reason::kShare) {
        // A won match may be shared once.
        auto match = store_.match(ref);
        if (!match || match->winner != caller)
            throw ApiError(409, error::kNotEligible, "only a match this player won can be shared for coins");
        amount = econ::amount::kShare;
    } else if (why == reason::kInvite) {
        amount = econ::amount::kInvite;
    } else if (why == reason::kInbox) {
        // An invited friend (named by the social network's id) pays off once that friend plays:
        // a friend on the back-end whose account signs in with that social id.
        auto friends = accounts_.friends(caller);
        // Friends without a social login have an empty socialId; they cannot match, since
        // requireToken() has refused an empty ref.
        bool plays = std::any_of(friends.begin(), friends.end(), [&](const auto& f) { return f.socialId == ref; });
        if (!plays) throw ApiError(409, error::kNotEligible, "this invited friend does not play yet");
        amount = econ::amount::kInbox;
    } else {
        throw invalidParams("'reason' must be \"share\", \"invite\" or \"inbox\"");
    }
    EconomyChange change{caller, requestId, why + " " + ref, {{caller, amount, why, ref}}};
    // The key joins reason, player and ref: player P1 sharing match M7 claims "share:P1:M7",
    // whatever the request id, and sharing another won match has a key of its own.
    change.once = OnceRule{why + ":" + caller + ":" + ref, 0};
    return run(change, caller);
}

EconomyAnswer Economy::sendGift(const std::string& caller, const std::string& requestId, const std::string& friendId) {
    requireRequestId(requestId);
    requirePlayerId("friendPlayerId", friendId);
    auto friends = accounts_.friends(caller);
    if (std::none_of(friends.begin(), friends.end(), [&](const auto& f) { return f.playerId == friendId; }))
        throw ApiError(404, protocol::backend::error::kNotFriends, "this player is not a friend");
    EconomyChange change{caller, requestId, "gift " + friendId,
                         {{friendId, econ::amount::kGift, std::string(reason::kGift), caller}}};
    // The key has a direction, so A>B and B>A cool down separately, as do gifts to different
    // friends. The change credits the friend and takes nothing from the caller.
    change.once = OnceRule{"gift:" + caller + ">" + friendId, econ::amount::kGiftCoolDownSeconds};
    return run(change, caller);
}

std::vector<LedgerEntry> Economy::history(const std::string& caller, std::int64_t offset, std::int64_t limit) {
    return store_.history(caller, offset, limit);
}

// balances follows the order of the match's players, so equal positions belong together. The
// amounts are read now, so a replayed call may show others than the first call did.
MatchAnswer Economy::matchAnswer(const std::string& matchId) {
    auto match = store_.match(matchId);
    if (!match) throw ApiError(404, protocol::backend::error::kNotFound, "no match has this id");
    MatchAnswer answer{*match, {}};
    for (const auto& player : match->players) answer.balances.push_back(holdings(player).balance);
    return answer;
}

MatchAnswer Economy::openMatch(const std::string& matchId, const std::vector<std::string>& players,
                               std::int64_t stake) {
    requireToken("matchId", matchId, kRefMax);
    if (players.size() != 2 || players[0] == players[1]) throw invalidParams("'players' must name two players");
    for (const auto& player : players) requirePlayerId("players", player);
    if (stake <= 0) throw invalidParams("'stake' must be at least 1");
    std::vector<std::string> shortOf;
    EconomyResult result = store_.openMatch(matchId, players, stake, clock_.nowSeconds(), shortOf);
    // Handled ahead of throwRefusal() so that the message can name the players the store listed in
    // shortOf, as "P1, P2".
    if (result == EconomyResult::NotEnoughCoins) {
        std::string who;
        for (const auto& p : shortOf) who += (who.empty() ? "" : ", ") + p;
        throw ApiError(409, error::kNotEnoughCoins, "cannot pay the stake of " + coins(stake) + ": " + who);
    }
    if (result == EconomyResult::RequestIdReused)
        throw ApiError(409, error::kRequestIdReused, "this match id was opened with other players or another stake");
    throwRefusal(result, "");
    return matchAnswer(matchId);
}

MatchAnswer Economy::settleMatch(const std::string& matchId, const std::string& winner) {
    requireToken("matchId", matchId, kRefMax);
    requirePlayerId("winner", winner);
    EconomyResult result = store_.settleMatch(matchId, winner, clock_.nowSeconds());
    // Caught here because throwRefusal() would report NotFound as a missing account, while it
    // concerns the match or its winner.
    if (result == EconomyResult::NotFound)
        throw ApiError(404, protocol::backend::error::kNotFound, "no open match has this id and this winner");
    throwRefusal(result, "");
    return matchAnswer(matchId);
}

MatchAnswer Economy::refundMatch(const std::string& matchId) {
    requireToken("matchId", matchId, kRefMax);
    EconomyResult result = store_.refundMatch(matchId, clock_.nowSeconds());
    if (result == EconomyResult::NotFound) throw ApiError(404, protocol::backend::error::kNotFound, "no match has this id");
    throwRefusal(result, "");
    return matchAnswer(matchId);
}

// Each match is refunded by its own store call, and a result other than Ok is left out of the
// count instead of thrown, so one refusal does not stop the rest.
int Economy::refundOpenMatches() {
    int refunded = 0;
    for (const auto& match : store_.openMatches()) {
        if (store_.refundMatch(match.matchId, clock_.nowSeconds()) == EconomyResult::Ok) ++refunded;
    }
    return refunded;
}

EconomyAnswer Economy::confirmVideoReward(const std::string& playerId, const std::string& viewId) {
    requirePlayerId("playerId", playerId);
    requireToken("viewId", viewId, kRefMax);
    // No once rule is set: the request id is made from the view id, so a repeated report of view
    // V9 reaches the store as the same "video V9".
    EconomyChange change{"service", "video " + viewId, "video " + playerId,
                         {{playerId, econ::amount::kVideo, std::string(reason::kVideo), viewId}}};
    return run(change, playerId);
}

}  // namespace pool::services::backend
