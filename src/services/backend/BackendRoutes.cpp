/*
 * Maps the client API's POST routes onto `Accounts` and `PlayerRecords`. A handler reads its
 * fields from the JSON body, calls one of the two services and shapes the result as JSON; refusals
 * travel as exceptions, so there are no error branches here. Login routes pass on the remote
 * address, which the throttles count by, while the player and friend routes first turn the session
 * ticket into the caller's id. The handlers hold references to the services, which must therefore
 * outlive the router.
 */
#include "services/backend/BackendRoutes.h"

#include "protocol/backend/BackendProtocol.h"
#include "services/backend/Accounts.h"
#include "services/backend/PlayerRecords.h"
#include "services/http/JsonRoutes.h"

namespace pool::services::backend {

namespace api = pool::protocol::backend;
namespace f = api::field;
using http::JsonRequest;
using nlohmann::json;

namespace {

json signInAnswer(const SignIn& signIn) {
    return {{f::kPlayerId, signIn.playerId}, {f::kNewlyCreated, signIn.newlyCreated},
            {f::kSessionTicket, signIn.sessionTicket}};
}

// Throws the 401 itself, so a handler that gets past this call has a signed-in player. The
// identity comes from the ticket in the header, never from a player id in the body.
std::string callerOf(Accounts& accounts, const http::Request& req) {
    return accounts.authenticate(req.header(api::kSessionTicketHeader));
}

json userDataAnswer(const std::string& playerId, const UserDataMap& data) {
    // Starts as an object so that a player without records answers {} and not null.
    json records = json::object();
    for (const auto& [key, record] : data) {
        records[key] = {{f::kValue, record.value},
                        {f::kPermission, record.isPublic ? api::kPermissionPublic : api::kPermissionPrivate},
                        {f::kLastUpdated, record.updatedAt}};
    }
    return {{f::kPlayerId, playerId}, {f::kData, records}};
}

json friendsAnswer(const std::vector<FriendRecord>& friends, bool withSocialIds) {
    // Starts as an array for the same reason: no friends answer [] and not null.
    json list = json::array();
    for (const auto& record : friends) {
        json item = {{f::kPlayerId, record.playerId}, {f::kDisplayName, record.displayName}};
        // The field is left out, not sent empty, when the friend has no social id or the caller
        // did not ask for it.
        if (withSocialIds && !record.socialId.empty()) item[f::kSocialId] = record.socialId;
        list.push_back(std::move(item));
    }
    return {{f::kFriends, list}};
}

void addLoginRoutes(http::Router& router, Accounts& accounts) {
    http::postJson(router, api::route::kLoginWithCustomId, [&](const JsonRequest& in, const http::Request& req) {
        // A missing create flag means false, so an unknown custom id gets a 404 unless the client
        // asks for an account. The social login below does the same.
        return signInAnswer(accounts.loginWithCustomId(in.text(f::kTitleId), in.text(f::kCustomId),
                                                       in.optionalFlag(f::kCreateAccount, false), req.remoteAddress));
    });
    http::postJson(router, api::route::kLoginWithEmail, [&](const JsonRequest& in, const http::Request& req) {
        return signInAnswer(
            accounts.loginWithEmail(in.text(f::kTitleId), in.text(f::kEmail), in.text(f::kPassword), req.remoteAddress));
    });
    http::postJson(router, api::route::kRegisterUser, [&](const JsonRequest& in, const http::Request& req) {
        // The flag must be absent or false: `registerUser` refuses true, because user names are
        // not supported.
        return signInAnswer(accounts.registerUser(in.text(f::kTitleId), in.text(f::kEmail), in.text(f::kPassword),
                                                  in.optionalFlag(f::kRequireBothUsernameAndEmail, false),
                                                  req.remoteAddress));
    });
    http::postJson(router, api::route::kLoginWithSocialToken, [&](const JsonRequest& in, const http::Request& req) {
        return signInAnswer(accounts.loginWithSocialToken(in.text(f::kTitleId), in.text(f::kAccessToken),
                                                          in.optionalFlag(f::kCreateAccount, false), req.remoteAddress));
    });
    http::postJson(router, api::route::kSendAccountRecoveryEmail, [&](const JsonRequest& in, const http::Request& req) {
        // Nothing to report on success, hence the empty object. An unknown e-mail address or a
        // failed mail arrives as an exception.
        accounts.sendRecoveryEmail(in.text(f::kTitleId), in.text(f::kEmail), req.remoteAddress);
        return json::object();
    });
}

void addPlayerRoutes(http::Router& router, Accounts& accounts, PlayerRecords& records, http::HandlerSpeed reads) {
    http::postJson(router, api::route::kUpdateDisplayName, [&](const JsonRequest& in, const http::Request& req) {
        // The ticket is checked before the fields are read, so a request without a valid one
        // answers 401 even if its body is incomplete too. The handlers below keep this order.
        std::string caller = callerOf(accounts, req);
        std::string name = in.text(f::kDisplayName);
        // The optional player id goes along unresolved, next to the authenticated caller, so
        // `PlayerRecords` sees both who asks and whom the request names.
        records.updateDisplayName(caller, in.optionalText(f::kPlayerId), name);
        return json{{f::kDisplayName, name}};
    });
    // Reads of the database (the ticket, then the records): no disk sync to wait for.
    http::postJson(
        router, api::route::kGetUserData,
        [&](const JsonRequest& in, const http::Request& req) {
            std::string caller = callerOf(accounts, req);
            // Without a player id the caller reads their own data. Both ids are passed on, because
            // the records carry a public or private mark and the reader may not be the owner.
            std::string playerId = in.optionalText(f::kPlayerId).value_or(caller);
            return userDataAnswer(playerId, records.userData(caller, playerId));
        },
        reads);
    http::postJson(router, api::route::kUpdateUserData, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        // A request that leaves the permission out is handled as public, so a client must ask for
        // private explicitly.
        records.updateUserData(caller, in.optionalText(f::kPlayerId), in.textMap(f::kData),
                               in.optionalText(f::kPermission).value_or(std::string(api::kPermissionPublic)));
        return json::object();
    });
}

void addFriendRoutes(http::Router& router, Accounts& accounts, PlayerRecords& records, http::HandlerSpeed reads) {
    http::postJson(
        router, api::route::kGetFriendsList,
        [&](const JsonRequest& in, const http::Request& req) {
            std::string caller = callerOf(accounts, req);
            bool withSocialIds = in.optionalFlag(f::kIncludeSocialFriends, false);
            // The same flag steers the query and the answer; both must agree, or social ids would
            // be fetched and dropped, or expected and missing.
            return friendsAnswer(records.friends(caller, withSocialIds), withSocialIds);
        },
        reads);
    http::postJson(router, api::route::kAddFriend, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        records.addFriend(caller, in.optionalText(f::kPlayerId), in.text(f::kFriendPlayerId));
        return json::object();
    });
    http::postJson(router, api::route::kRemoveFriend, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        records.removeFriend(caller, in.optionalText(f::kPlayerId), in.text(f::kFriendPlayerId));
        return json::object();
    });
    http::postJson(router, api::route::kGetRealtimeToken, [&](const JsonRequest& in, const http::Request& req) {
        std::string caller = callerOf(accounts, req);
        // The token is issued for the caller of the ticket; the body chooses only the application.
        // The expiry goes back beside the token, so the client need not parse it out.
        auto issued = records.realtimeToken(caller, in.text(f::kAppId));
        return json{{f::kToken, issued.token}, {f::kExpiresAt, issued.expiresAt}};
    });
}

}  // namespace

// `reads` goes only to the groups with pure reads, where the user data and friends list handlers
// use it. The login group takes none, since even a plain login writes a session.
void addClientRoutes(http::Router& router, Accounts& accounts, PlayerRecords& records, http::HandlerSpeed reads) {
    addLoginRoutes(router, accounts);
    addPlayerRoutes(router, accounts, records, reads);
    addFriendRoutes(router, accounts, records, reads);
}

}  // namespace pool::services::backend
