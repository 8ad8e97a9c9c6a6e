/*
 * Maps the economy's HTTP requests onto calls of Economy and turns the results back into JSON. A
 * player route resolves the session ticket to a player id and acts for that id, so the body cannot
 * name another caller. A service route compares the service key before it calls Economy. Refusals
 * leave the handlers as exceptions; nothing here catches them.
 */
#include "services/backend/EconomyRoutes.h"

#include "protocol/backend/BackendProtocol.h"
#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"
#include "services/backend/Accounts.h"
#include "services/backend/Economy.h"
#include "services/http/JsonRoutes.h"

namespace pool::services::backend {

namespace econ = pool::protocol::economy;
namespace f = econ::field;
using http::JsonRequest;
using nlohmann::json;

namespace {

constexpr std::int64_t kHistoryPageMax = 100;
constexpr std::int64_t kHistoryPageDefault = 50;

// A retry that changed nothing still answers with the current balance and lists, and only
// `applied`, sent as the granted field, tells it from a first request. The cue and chat lists go
// out as the stored strings, not as JSON arrays.
json holdingsAnswer(const EconomyAnswer& answer) {
    return {{f::kBalance, answer.holdings.balance},
            {f::kCues, answer.holdings.cues},
            {f::kChats, answer.holdings.chats},
            {econ::field::kGranted, answer.applied}};
}

// The balances are matched to the players by position and read without a bounds check, so the
// answer must hold one for each player. Players A and B with balances 50 and 70 become an object
// with A: 50 and B: 70.
json matchAnswer(const MatchAnswer& answer) {
    json balances = json::object();
    for (std::size_t i = 0; i < answer.match.players.size(); ++i)
        balances[answer.match.players[i]] = answer.balances[i];
    return {{f::kMatchId, answer.match.matchId}, {f::kState, answer.match.state},
            {f::kStake, answer.match.stake},     {f::kWinner, answer.match.winner},
            {f::kBalances, balances}};
}

// Expects up to one row beyond `limit` and uses it only as a sign that more follow. With a limit
// of 50, 51 rows give 50 entries and "more" true; 50 rows give 50 entries and "more" false.
json historyAnswer(const std::vector<LedgerEntry>& rows, std::int64_t limit, std::int64_t balance) {
    json entries = json::array();
    for (std::size_t i = 0; i < rows.size() && static_cast<std::int64_t>(i) < limit; ++i) {
        const auto& row = rows[i];
        entries.push_back({{f::kAmount, row.amount}, {f::kReason, row.reason}, {f::kRef, row.ref}, {f::kAt, row.at}});
    }
    return {{f::kEntries, entries}, {f::kMore, static_cast<std::int64_t>(rows.size()) > limit}, {f::kBalance, balance}};
}

std::string callerOf(Accounts& accounts, const http::Request& req) {
    return accounts.authenticate(req.header(protocol::backend::kSessionTicketHeader));
}

void requireServiceKey(const std::string& key, const http::Request& req) {
    if (!sameServiceKey(key, req.header(econ::kServiceKeyHeader)))
        throw http::HttpError(401, econ::error::kInvalidServiceKey, "this route is for the game's own services");
}

// The handlers keep references to the accounts and the economy, so both must outlive the router.
void addPlayerRoutes(http::Router& router, Accounts& accounts, Economy& economy) {
    http::postJson(router, econ::route::kClaimStartingGrant, [&](const JsonRequest& in, const http::Request& req) {
        return holdingsAnswer(economy.claimStartingGrant(callerOf(accounts, req), in.text(f::kRequestId)));
    });
    http::postJson(router, econ::route::kPurchaseItem, [&](const JsonRequest& in, const http::Request& req) {
        // The ticket is checked in a statement of its own because C++ leaves the order of argument
        // evaluation open. This way a bad session is refused before the fields are read.
        std::string caller = callerOf(accounts, req);
        // The default of -1 lies outside the accepted range, so a missing index cannot be mistaken
        // for item 0.
        return holdingsAnswer(economy.purchase(caller, in.text(f::kRequestId), in.text(f::kKind),
                                               in.optionalInteger(f::kIndex, -1, 0, 1'000'000)));
    });
    http::postJson(router, econ::route::kClaimReward, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        return holdingsAnswer(
            economy.claimReward(caller, in.text(f::kRequestId), in.text(f::kReason), in.text(f::kRef)));
    });
    http::postJson(router, econ::route::kSendCoinGift, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        return holdingsAnswer(economy.sendGift(caller, in.text(f::kRequestId), in.text(f::kFriendPlayerId)));
    });
    http::postJson(router, econ::route::kGetCoinHistory, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        auto offset = in.optionalInteger(f::kOffset, 0, 0, 1'000'000'000);
        // With at most 100 rows to a page, the extra row below asks the store for 101 at most.
        auto limit = in.optionalInteger(f::kLimit, kHistoryPageDefault, 1, kHistoryPageMax);
        // One row more than asked for tells whether another page follows.
        return historyAnswer(economy.history(caller, offset, limit + 1), limit, economy.holdings(caller).balance);
    });
}

void addServiceRoutes(http::Router& router, Economy& economy, const std::string& key) {
    // The key is captured by value because the handler runs after this function has returned, when
    // a reference to the caller's string would dangle.
    http::postJson(router, econ::route::kOpenMatch, [&economy, key](const JsonRequest& in, const http::Request& req) {
        requireServiceKey(key, req);
        auto players = in.optionalTextList(f::kPlayers);
        return matchAnswer(economy.openMatch(in.text(f::kMatchId), players,
                                             in.optionalInteger(f::kStake, 0, 0, 1'000'000'000)));
    });
    http::postJson(router, econ::route::kSettleMatch, [&economy, key](const JsonRequest& in, const http::Request& req) {
        requireServiceKey(key, req);
        return matchAnswer(economy.settleMatch(in.text(f::kMatchId), in.text(f::kWinner)));
    });
    http::postJson(router, econ::route::kRefundMatch, [&economy, key](const JsonRequest& in, const http::Request& req) {
        requireServiceKey(key, req);
        return matchAnswer(economy.refundMatch(in.text(f::kMatchId)));
    });
    http::postJson(router, econ::route::kConfirmVideoReward,
                   [&economy, key](const JsonRequest& in, const http::Request& req) {
                       requireServiceKey(key, req);
                       // The player id comes from the body here, since the request carries the
                       // service key and no player's session.
                       return holdingsAnswer(economy.confirmVideoReward(
                           in.text(protocol::backend::field::kPlayerId), in.text(f::kViewId)));
                   });
}

}  // namespace

void addEconomyRoutes(http::Router& router, Accounts& accounts, Economy& economy, std::string serviceKey) {
    addPlayerRoutes(router, accounts, economy);
    addServiceRoutes(router, economy, serviceKey);
}

}  // namespace pool::services::backend
