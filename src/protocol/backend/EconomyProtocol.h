#pragma once
// The back-end's economy, shared by the service, the game and the room service: the routes that
// move coins, their field names and error codes, the ledger's reasons, the amounts and the prices
// of the shop. Only the back-end writes a record that carries value; clients ask for operations.
// See services/backend/API.md for the requests and answers.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pool::protocol::economy {

/// Routes (POST, JSON). The /client ones carry a session ticket; the /service ones the service key.
namespace route {
inline constexpr std::string_view kClaimStartingGrant = "/client/claim-starting-grant";
inline constexpr std::string_view kPurchaseItem = "/client/purchase-item";
inline constexpr std::string_view kGetCoinHistory = "/client/get-coin-history";
inline constexpr std::string_view kClaimReward = "/client/claim-reward";
inline constexpr std::string_view kSendCoinGift = "/client/send-coin-gift";
inline constexpr std::string_view kOpenMatch = "/service/open-match";
inline constexpr std::string_view kSettleMatch = "/service/settle-match";
inline constexpr std::string_view kRefundMatch = "/service/refund-match";
inline constexpr std::string_view kConfirmVideoReward = "/service/confirm-video-reward";
}  // namespace route

/// Carries the key of the deployment's services (derived from the server secret).
inline constexpr std::string_view kServiceKeyHeader = "X-Service-Key";
/// What the service key is derived for.
inline constexpr std::string_view kServiceKeyPurpose = "economy";

/// JSON field names (besides those of BackendProtocol.h).
namespace field {
inline constexpr std::string_view kRequestId = "requestId";
inline constexpr std::string_view kBalance = "balance";
inline constexpr std::string_view kGranted = "granted";
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kIndex = "index";
inline constexpr std::string_view kCues = "cues";
inline constexpr std::string_view kChats = "chats";
inline constexpr std::string_view kEntries = "entries";
inline constexpr std::string_view kAmount = "amount";
inline constexpr std::string_view kReason = "reason";
inline constexpr std::string_view kRef = "ref";
inline constexpr std::string_view kAt = "at";
inline constexpr std::string_view kOffset = "offset";
inline constexpr std::string_view kLimit = "limit";
inline constexpr std::string_view kMore = "more";
inline constexpr std::string_view kFriendPlayerId = "friendPlayerId";
inline constexpr std::string_view kMatchId = "matchId";
inline constexpr std::string_view kPlayers = "players";
inline constexpr std::string_view kStake = "stake";
inline constexpr std::string_view kWinner = "winner";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kBalances = "balances";
inline constexpr std::string_view kShort = "short";
inline constexpr std::string_view kViewId = "viewId";
inline constexpr std::string_view kSignature = "signature";
}  // namespace field

/// Item kinds of /client/purchase-item.
inline constexpr std::string_view kKindCue = "cue";
inline constexpr std::string_view kKindChat = "chat";

/// Error codes.
namespace error {
inline constexpr std::string_view kServerOwnedKey = "ServerOwnedKey";      // 403: a client wrote a record that carries value
inline constexpr std::string_view kNotEnoughCoins = "NotEnoughCoins";      // 409: the balance does not reach
inline constexpr std::string_view kAlreadyOwned = "AlreadyOwned";          // 409: the item is owned already
inline constexpr std::string_view kAlreadyClaimed = "AlreadyClaimed";      // 409: a once-only reward was paid before
inline constexpr std::string_view kNotEligible = "NotEligible";            // 409: the reward's condition does not hold
inline constexpr std::string_view kMatchClosed = "MatchClosed";            // 409: settled or refunded already
inline constexpr std::string_view kRequestIdReused = "RequestIdReused";    // 409: the id named another operation
inline constexpr std::string_view kInvalidServiceKey = "InvalidServiceKey";  // 401
}  // namespace error

/// The ledger's reasons: every change of a balance is one row with one of them.
namespace reason {
inline constexpr std::string_view kGrant = "grant";
inline constexpr std::string_view kStake = "stake";
inline constexpr std::string_view kPayout = "payout";
inline constexpr std::string_view kRefund = "refund";
inline constexpr std::string_view kPurchase = "purchase";
inline constexpr std::string_view kVideo = "video";
inline constexpr std::string_view kShare = "share";
inline constexpr std::string_view kInvite = "invite";
inline constexpr std::string_view kInbox = "inbox";
inline constexpr std::string_view kGift = "gift";
inline constexpr std::string_view kDaily = "daily";
inline constexpr std::string_view kTournamentEntry = "tournament-entry";
inline constexpr std::string_view kTournamentPrize = "tournament-prize";
}  // namespace reason

/// Amounts in coins.
namespace amount {
inline constexpr std::int64_t kStartingGrant = 500;
inline constexpr std::int64_t kVideo = 50;
inline constexpr std::int64_t kShare = 50;
inline constexpr std::int64_t kInvite = 50;
inline constexpr std::int64_t kInbox = 500;
inline constexpr std::int64_t kGift = 50;
inline constexpr std::int64_t kGiftCoolDownSeconds = 24 * 3600;
}  // namespace amount

/// One cue of the shop: its index (also its picture in the match), statistics and price.
struct CueOffer {
    int index;
    int power;  // lit power marks; scales the strike
    int aim;    // lit aim marks; lengthens the object ball's guide line
    int time;   // lit time marks; extra seconds on the shot clock
    int price;  // coins
};

inline constexpr std::array<CueOffer, 12> kCues = {{
    {0, 0, 0, 0, 25},       {1, 1, 1, 0, 25},       {2, 1, 1, 1, 250},      {3, 2, 1, 3, 500},
    {4, 2, 2, 1, 1000},     {5, 2, 3, 2, 2500},     {6, 3, 2, 3, 5000},     {7, 3, 3, 3, 10000},
    {8, 4, 3, 3, 25000},    {9, 4, 4, 4, 50000},    {10, 5, 4, 4, 100000},  {11, 5, 5, 5, 250000},
}};

/// The prices of the 8 chat-phrase packs, by index.
inline constexpr std::array<std::int32_t, 8> kChatPackPrices = {100, 500, 1000, 5000, 10000, 25000, 50000, 100000};

/// The tables of online matches: their number (the room property "tbl") and stake.
struct TableStake {
    int tableNumber;
    int stake;
};
inline constexpr std::array<TableStake, 8> kTables = {
    {{1, 50}, {2, 100}, {3, 250}, {4, 500}, {5, 1000}, {6, 2500}, {7, 5000}, {8, 10000}}};

/// The cue of `index`, when the shop sells one.
constexpr std::optional<CueOffer> cueOffer(std::int64_t index) {
    for (const CueOffer& cue : kCues)
        if (cue.index == index) return cue;
    return std::nullopt;
}

/// The stake of table `tableNumber`, when there is such a table.
constexpr std::optional<int> tableStake(std::int64_t tableNumber) {
    for (const TableStake& table : kTables)
        if (table.tableNumber == tableNumber) return table.stake;
    return std::nullopt;
}

}  // namespace pool::protocol::economy
