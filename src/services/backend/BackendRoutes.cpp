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

std::string callerOf(Accounts& accounts, const httplib::Request& req) {
    return accounts.authenticate(req.get_header_value(std::string(api::kSessionTicketHeader)));
}

json userDataAnswer(const std::string& playerId, const UserDataMap& data) {
    json records = json::object();
    for (const auto& [key, record] : data) {
        records[key] = {{f::kValue, record.value},
                        {f::kPermission, record.isPublic ? api::kPermissionPublic : api::kPermissionPrivate},
                        {f::kLastUpdated, record.updatedAt}};
    }
    return {{f::kPlayerId, playerId}, {f::kData, records}};
}

json friendsAnswer(const std::vector<FriendRecord>& friends, bool withSocialIds) {
    json list = json::array();
    for (const auto& record : friends) {
        json item = {{f::kPlayerId, record.playerId}, {f::kDisplayName, record.displayName}};
        if (withSocialIds && !record.socialId.empty()) item[f::kSocialId] = record.socialId;
        list.push_back(std::move(item));
    }
    return {{f::kFriends, list}};
}

void addLoginRoutes(httplib::Server& server, Accounts& accounts) {
    http::postJson(server, api::route::kLoginWithCustomId, [&](const JsonRequest& in, const httplib::Request& req) {
        return signInAnswer(accounts.loginWithCustomId(in.text(f::kTitleId), in.text(f::kCustomId),
                                                       in.optionalFlag(f::kCreateAccount, false), req.remote_addr));
    });
    http::postJson(server, api::route::kLoginWithEmail, [&](const JsonRequest& in, const httplib::Request& req) {
        return signInAnswer(
            accounts.loginWithEmail(in.text(f::kTitleId), in.text(f::kEmail), in.text(f::kPassword), req.remote_addr));
    });
    http::postJson(server, api::route::kRegisterUser, [&](const JsonRequest& in, const httplib::Request&) {
        return signInAnswer(accounts.registerUser(in.text(f::kTitleId), in.text(f::kEmail), in.text(f::kPassword),
                                                  in.optionalFlag(f::kRequireBothUsernameAndEmail, false)));
    });
    http::postJson(server, api::route::kLoginWithSocialToken, [&](const JsonRequest& in, const httplib::Request& req) {
        return signInAnswer(accounts.loginWithSocialToken(in.text(f::kTitleId), in.text(f::kAccessToken),
                                                          in.optionalFlag(f::kCreateAccount, false), req.remote_addr));
    });
    http::postJson(server, api::route::kSendAccountRecoveryEmail, [&](const JsonRequest& in, const httplib::Request& req) {
        accounts.sendRecoveryEmail(in.text(f::kTitleId), in.text(f::kEmail), req.remote_addr);
        return json::object();
    });
}

void addPlayerRoutes(httplib::Server& server, Accounts& accounts, PlayerRecords& records) {
    http::postJson(server, api::route::kUpdateDisplayName, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        std::string name = in.text(f::kDisplayName);
        records.updateDisplayName(caller, in.optionalText(f::kPlayerId), name);
        return json{{f::kDisplayName, name}};
    });
    http::postJson(server, api::route::kGetUserData, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        std::string playerId = in.optionalText(f::kPlayerId).value_or(caller);
        return userDataAnswer(playerId, records.userData(caller, playerId));
    });
    http::postJson(server, api::route::kUpdateUserData, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        records.updateUserData(caller, in.optionalText(f::kPlayerId), in.textMap(f::kData),
                               in.optionalText(f::kPermission).value_or(std::string(api::kPermissionPublic)));
        return json::object();
    });
}

void addFriendRoutes(httplib::Server& server, Accounts& accounts, PlayerRecords& records) {
    http::postJson(server, api::route::kGetFriendsList, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        bool withSocialIds = in.optionalFlag(f::kIncludeSocialFriends, false);
        return friendsAnswer(records.friends(caller, withSocialIds), withSocialIds);
    });
    http::postJson(server, api::route::kAddFriend, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        records.addFriend(caller, in.optionalText(f::kPlayerId), in.text(f::kFriendPlayerId));
        return json::object();
    });
    http::postJson(server, api::route::kRemoveFriend, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        records.removeFriend(caller, in.optionalText(f::kPlayerId), in.text(f::kFriendPlayerId));
        return json::object();
    });
    http::postJson(server, api::route::kGetRealtimeToken, [&](const JsonRequest& in, const httplib::Request& req) {
        std::string caller = callerOf(accounts, req);
        auto issued = records.realtimeToken(caller, in.text(f::kAppId));
        return json{{f::kToken, issued.token}, {f::kExpiresAt, issued.expiresAt}};
    });
}

}  // namespace

void addClientRoutes(httplib::Server& server, Accounts& accounts, PlayerRecords& records) {
    addLoginRoutes(server, accounts);
    addPlayerRoutes(server, accounts, records);
    addFriendRoutes(server, accounts, records);
}

}  // namespace pool::services::backend
