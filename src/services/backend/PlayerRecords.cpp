/*
 * Carries out a player's operations on its own records: display name, user data, friends and
 * real-time tokens. The caller's id must already be authenticated, as it is taken here without a
 * further check. Input rules and ownership are tested first, then the store is called, and its
 * StoreResult or empty optional is turned into an ApiError. Writes go to the caller's account; a
 * target id in the request is only compared with it.
 */
#include "services/backend/PlayerRecords.h"

#include "protocol/backend/BackendProtocol.h"
#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/RealtimeToken.h"
#include "services/backend/ApiError.h"
#include "services/backend/Economy.h"
#include "services/backend/InputRules.h"
#include "services/storage/ServiceClock.h"

#include <cstdio>

namespace pool::services::backend {

namespace protocol = pool::protocol::backend;
namespace error = protocol::error;
namespace limit = protocol::limit;

namespace {

// An absent target means the caller itself, so only a target that differs is refused.
void requireOwnAccount(const std::string& caller, const std::optional<std::string>& target) {
    if (target && *target != caller)
        throw ApiError(403, error::kForbidden, "a player may only change its own account");
}

[[noreturn]] void accountNotFound() { throw ApiError(404, error::kAccountNotFound, "no account has this player id"); }

void requireUserDataUpdate(const std::map<std::string, std::string>& values) {
    if (values.empty()) throw invalidParams("'data' must have at least one key");
    if (values.size() > limit::kKeysPerUpdate)
        throw invalidParams("'data' may have at most " + std::to_string(limit::kKeysPerUpdate) + " keys per update");
    // The whole map is checked before anything is stored, so one bad or server-owned key refuses
    // the entire update and the good keys beside it are not written.
    for (const auto& [key, value] : values) {
        requireUserDataKey(key);
        requireUserDataValue(key, value);
        if (Economy::isServerOwnedKey(key))
            throw ApiError(403, pool::protocol::economy::error::kServerOwnedKey,
                           "\"" + key + "\" is kept by the server: buy, play or claim a reward instead");
    }
}

// "'index';'power';'aim';'time'" of a cue of the shop, with the shop's statistics.
std::optional<pool::protocol::economy::CueOffer> cueInUse(const std::string& record) {
    int numbers[4] = {};
    char end = 0;
    // The final %c detects trailing text: "'2';'5';'4';'3'" converts four values, while the same
    // text followed by an x converts five and is refused. A missing number gives fewer than four.
    if (std::sscanf(record.c_str(), "'%d';'%d';'%d';'%d'%c", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                    &end) != 4)
        return std::nullopt;
    auto cue = pool::protocol::economy::cueOffer(numbers[0]);
    // The index must exist in the shop and all three statistics must equal the shop's, so a real
    // cue with a raised power is refused.
    if (!cue || cue->power != numbers[1] || cue->aim != numbers[2] || cue->time != numbers[3]) return std::nullopt;
    return cue;
}

// The cue in use carries its statistics into the match: only an owned cue with the shop's own.
void requireOwnedCueInUse(BackendStore& store, const std::string& caller,
                          const std::map<std::string, std::string>& values) {
    auto used = values.find("UsedCue");
    // An update that leaves the cue in use alone needs no ownership check and no read of the
    // store.
    if (used == values.end()) return;
    auto cue = cueInUse(used->second);
    if (!cue) throw invalidParams("\"UsedCue\" must name a cue of the shop with its own statistics");
    auto data = store.userData(caller);
    // Without a stored "Cues" record the player counts as owning cue 0 alone.
    std::string owned = "'0'";
    if (data && data->count("Cues")) owned = data->at("Cues").value;
    // The quotes are part of the search so that whole indexes match: looking for '1' does not find
    // it inside '12'.
    if (owned.find("'" + std::to_string(cue->index) + "'") == std::string::npos)
        throw ApiError(403, pool::protocol::economy::error::kServerOwnedKey, "\"UsedCue\" names a cue not owned");
}

}  // namespace

PlayerRecords::PlayerRecords(BackendStore& store, const RealtimeToken& tokens, const ServiceClock& clock,
                             std::int64_t realtimeTokenTtlSeconds)
    : store_(store), tokens_(tokens), clock_(clock), tokenTtl_(realtimeTokenTtlSeconds) {}

void PlayerRecords::updateDisplayName(const std::string& caller, const std::optional<std::string>& target,
                                      const std::string& displayName) {
    requireOwnAccount(caller, target);
    requireDisplayName(displayName);
    // Whether the name is free is left to the store's answer instead of a lookup beforehand, which
    // another player's request could overtake.
    switch (store_.setDisplayName(caller, displayName)) {
        case StoreResult::Ok: return;
        case StoreResult::Conflict:
            throw ApiError(409, error::kDisplayNameNotAvailable, "this display name belongs to another player");
        default: accountNotFound();
    }
}

UserDataMap PlayerRecords::userData(const std::string& caller, const std::string& playerId) {
    requirePlayerId("playerId", playerId);
    auto data = store_.userData(playerId);
    if (!data) accountNotFound();
    // Another player's private entries are dropped without an error, so the reader cannot tell a
    // private key from one that does not exist.
    if (playerId != caller) std::erase_if(*data, [](const auto& entry) { return !entry.second.isPublic; });
    return std::move(*data);
}

void PlayerRecords::updateUserData(const std::string& caller, const std::optional<std::string>& target,
                                   const std::map<std::string, std::string>& values, const std::string& permission) {
    requireOwnAccount(caller, target);
    requireUserDataUpdate(values);
    // Must come before the write below, since the store call is given no cue rules to check.
    requireOwnedCueInUse(store_, caller, values);
    if (permission != protocol::kPermissionPublic && permission != protocol::kPermissionPrivate)
        throw invalidParams("'permission' must be \"Public\" or \"Private\"");
    bool isPublic = permission == protocol::kPermissionPublic;
    // One permission applies to all keys of the update. The key limit per player is passed along
    // because it depends on what is already stored, unlike the limit per update checked above.
    switch (store_.updateUserData(caller, values, isPublic, limit::kKeysPerPlayer, clock_.nowSeconds())) {
        case StoreResult::Ok: return;
        case StoreResult::LimitReached:
            throw ApiError(409, error::kLimitReached,
                           "a player may keep at most " + std::to_string(limit::kKeysPerPlayer) + " user-data keys");
        default: accountNotFound();
    }
}

std::vector<FriendRecord> PlayerRecords::friends(const std::string& caller, bool includeSocialIds) {
    auto list = store_.friends(caller);
    if (!includeSocialIds) {
        // The friends stay in the list; only their social ids are blanked.
        for (auto& record : list) record.socialId.clear();
    }
    return list;
}

void PlayerRecords::addFriend(const std::string& caller, const std::optional<std::string>& target,
                              const std::string& friendId) {
    requireOwnAccount(caller, target);
    requirePlayerId("friendPlayerId", friendId);
    if (friendId == caller) throw invalidParams("a player cannot be its own friend");
    switch (store_.addFriend(caller, friendId, limit::kFriendsPerPlayer, clock_.nowSeconds())) {
        case StoreResult::Ok: return;
        // No break is needed here: accountNotFound never returns, so control cannot fall into the
        // Conflict case.
        case StoreResult::NotFound: accountNotFound();
        case StoreResult::Conflict: throw ApiError(409, error::kAlreadyFriends, "this player is already a friend");
        case StoreResult::LimitReached:
            throw ApiError(409, error::kLimitReached,
                           "a player may have at most " + std::to_string(limit::kFriendsPerPlayer) + " friends");
    }
}

void PlayerRecords::removeFriend(const std::string& caller, const std::optional<std::string>& target,
                                 const std::string& friendId) {
    requireOwnAccount(caller, target);
    requirePlayerId("friendPlayerId", friendId);
    if (store_.removeFriend(caller, friendId) != StoreResult::Ok)
        throw ApiError(404, error::kNotFriends, "this player is not a friend");
}

IssuedRealtimeToken PlayerRecords::realtimeToken(const std::string& caller, const std::string& appId) {
    requireAppId(appId);
    // The same expiry is put into the token and returned beside it, so the client learns exactly
    // when to ask again. With a lifetime of 3600 seconds, a token issued at 1000 expires at 4600.
    std::int64_t expiresAt = clock_.nowSeconds() + tokenTtl_;
    auto generation = store_.realtimeGeneration(caller);
    // The generation is read from the store for each token, and an empty answer means that the
    // account does not exist.
    if (!generation) accountNotFound();
    auto token = tokens_.issue(caller, appId, *generation, expiresAt);
    // The app id has passed its check and the account exists by now, so a failure to issue is
    // reported as a server error (500) and not as bad input.
    if (!token) throw ApiError(500, error::kInternal, "no token can be issued for this player id");
    return {*token, expiresAt};
}

}  // namespace pool::services::backend
