/*
 * Turns typed calls into JSON requests to the back-end and their answers into typed results. The
 * public methods build a body and choose a parser, and call does the rest: it sends and parses on
 * the transport's worker, then posts the result or the error to the main-thread queue. Session
 * data is shared between threads under a mutex. A sign-in stores the ticket together with the
 * request that can renew it, and a call answered with 401 renews the ticket and is sent once more.
 * Logging out goes through the same worker queue, so its place among the calls matters.
 */
#include "platform/backend/BackendClient.h"

#include "platform/backend/BackendTransport.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "protocol/backend/BackendProtocol.h"
#include "protocol/backend/EconomyProtocol.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <random>

namespace pool::platform::backend {

namespace api = pool::protocol::backend;
namespace f = api::field;
using nlohmann::json;

namespace {

// Fills the error from the best source at hand: no connection (status 0), then the code in a JSON
// body, then the bare status. For example, a 503 with an HTML page gives the code HttpError and
// the message \"the back-end answered HTTP 503\".
BackendError errorOf(const HttpAnswer& answer) {
    BackendError error;
    error.httpStatus = static_cast<int>(answer.status);
    error.retryAfterSeconds = static_cast<int>(answer.retryAfterSeconds);
    if (answer.status == 0) {
        error.code = "ConnectionFailed";
        error.message = "the back-end cannot be reached: " + answer.transportError;
        return error;
    }
    auto body = json::parse(answer.body, nullptr, false);
    if (body.is_object() && body.contains(f::kError) && body[f::kError].is_string()) {
        error.code = body[f::kError].get<std::string>();
        // The message is optional; a body with only a code gives an error with an empty message.
        if (body.contains(f::kMessage) && body[f::kMessage].is_string()) error.message = body[f::kMessage].get<std::string>();
    } else {
        error.code = "HttpError";
        error.message = "the back-end answered HTTP " + std::to_string(answer.status);
    }
    return error;
}

// Throws on text that is not JSON and on JSON that is not an object. The parsers rely on this, as
// call turns the exception into an InvalidAnswer error.
json parseObject(const std::string& body) {
    auto parsed = json::parse(body);
    if (!parsed.is_object()) throw std::runtime_error("the answer is not a JSON object");
    return parsed;
}

UserData userDataOf(const std::string& body) {
    UserData data;
    // Held in a named variable because at() returns a reference into it; looping over a temporary
    // would read memory already freed.
    const json answer = parseObject(body);
    for (const auto& [key, record] : answer.at(f::kData).items()) {
        // Only the value is required; a missing permission becomes an empty string and a missing
        // update time becomes 0.
        data[key] = {record.at(f::kValue).get<std::string>(), record.value(f::kPermission, std::string()),
                     record.value(f::kLastUpdated, std::int64_t{0})};
    }
    return data;
}

CoinHoldings holdingsOf(const std::string& body) {
    namespace ef = pool::protocol::economy::field;
    const json answer = parseObject(body);
    // The balance must be present. An answer that does not mention the grant counts as granted, so
    // only an explicit false says otherwise.
    return {answer.at(ef::kBalance).get<std::int64_t>(), answer.value(ef::kCues, std::string()),
            answer.value(ef::kChats, std::string()), answer.value(ef::kGranted, true)};
}

// Amount and reason are required in each entry, so one malformed entry fails the whole history
// rather than leaving a gap in it.
CoinHistory historyOf(const std::string& body) {
    namespace ef = pool::protocol::economy::field;
    const json answer = parseObject(body);
    CoinHistory history;
    for (const auto& item : answer.at(ef::kEntries)) {
        history.entries.push_back({item.at(ef::kAmount).get<std::int64_t>(), item.at(ef::kReason).get<std::string>(),
                                   item.value(ef::kRef, std::string()), item.value(ef::kAt, std::int64_t{0})});
    }
    // Without this field the history is taken to end here.
    history.more = answer.value(ef::kMore, false);
    history.balance = answer.value(ef::kBalance, std::int64_t{0});
    return history;
}

std::vector<FriendInfo> friendsOf(const std::string& body) {
    std::vector<FriendInfo> friends;
    const json answer = parseObject(body);
    for (const auto& item : answer.at(f::kFriends)) {
        friends.push_back({item.at(f::kPlayerId).get<std::string>(), item.value(f::kDisplayName, std::string()),
                           item.value(f::kSocialId, std::string())});
    }
    return friends;
}

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone must leave here, as there is no first character to measure from.
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: in \" ab c \" first is 1 and last is 4, so 4
    // characters, \"ab c\", are kept with the inner blank.
    return text.substr(first, last - first + 1);
}

// The result type of calls that return nothing: call holds its result in a variable, which void
// would not allow.
struct Nothing {};

// Adapts a call without a result to the typed success callback.
std::function<void(const Nothing&)> doneOf(std::function<void()> onSuccess) {
    return [onSuccess = std::move(onSuccess)](const Nothing&) {
        if (onSuccess) onSuccess();
    };
}

}  // namespace

BackendClient::BackendClient(BackendClientConfig config, engine::MainThreadQueue& queue)
    : config_(std::move(config)),
      queue_(queue),
      session_(std::make_shared<Session>()),
      transport_(std::make_unique<BackendTransport>(config_.baseUrl, config_.timeoutSeconds)) {}

BackendClient::~BackendClient() = default;

// The one path of all requests. The job reads the ticket, posts the body, renews and repeats once
// on 401, and parses a 200 answer, all on the worker; just the callbacks go to the queue. Any
// status other than 200 is an error. Either callback may be empty.
template <typename T>
void BackendClient::call(std::string_view route, std::string body, bool needsSession,
                         std::function<T(const std::string&)> parse, Success<T> onSuccess, Failure onError) {
    // Used on the worker, so it does not call onError directly but posts it, with its own copy of
    // the error.
    auto fail = [this, onError](BackendError error) {
        log::debug("backend: call refused: {} {}", error.code, error.message);
        queue_.post([onError, error = std::move(error)] {
            if (onError) onError(error);
        });
    };
    transport_->enqueue([this, route = std::string(route), body = std::move(body), needsSession,
                         parse = std::move(parse), onSuccess = std::move(onSuccess), fail] {
        std::string ticket;
        // The ticket is read when the job runs, not when the call is made, so a call queued right
        // behind a login uses the ticket which that login has just stored.
        if (needsSession) {
            // The lock ends with this block, before the request goes out; held longer, it would
            // make playerId() wait for the network and block renewTicket, which takes the same
            // mutex.
            std::lock_guard lock(session_->mutex);
            ticket = session_->ticket;
        }
        // Nothing is sent in this case. The status is 0, as it is for a failed connection, so
        // callers must tell the two apart by the code.
        if (needsSession && ticket.empty()) return fail({0, "NotLoggedIn", "log in before this call", 0});
        HttpAnswer answer = transport_->post(route, body, ticket);
        if (needsSession && answer.status == 401) {
            // The ticket ran out: the stored sign-in once more, then the same call again.
            std::string renewed = renewTicket(ticket);
            // There is no loop: a second 401 goes out as the error. If the renewal failed, the
            // first 401 answer is still in place and is reported instead.
            if (!renewed.empty()) answer = transport_->post(route, body, renewed);
        }
        if (answer.status != 200) return fail(errorOf(answer));
        try {
            // Parsing comes before the post, so a parser that throws leads to onError alone, never
            // to both callbacks.
            T value = parse(answer.body);
            queue_.post([onSuccess, value = std::move(value)] {
                if (onSuccess) onSuccess(value);
            });
        } catch (const std::exception& e) {
            // Here the status is 200 although the call failed, so a caller must not read the
            // status alone as success.
            fail({static_cast<int>(answer.status), "InvalidAnswer", std::string("unexpected answer: ") + e.what(), 0});
        }
    });
}

// Common to every login and to registration: sends the request and, on success, stores the session
// along with the request that renewTicket will repeat.
void BackendClient::signIn(std::string_view route, std::string body, Success<LoginResult> onSuccess, Failure onError,
                           std::pair<std::string, std::string> renewal) {
    // An empty renewal means that the sign-in request itself is repeated. The body is copied here
    // because it is moved into call at the end.
    if (renewal.first.empty()) renewal = {std::string(route), body};
    // The session is kept on the worker, before any later call of the queue runs.
    std::function<LoginResult(const std::string&)> parse = [session = session_,
                                                            renewal = std::move(renewal)](const std::string& text) {
        auto answer = parseObject(text);
        LoginResult result{answer.at(f::kPlayerId).get<std::string>(), answer.value(f::kNewlyCreated, false)};
        // Read before any session field is written, so an answer without a ticket throws and
        // leaves the previous session whole.
        std::string ticket = answer.at(f::kSessionTicket).get<std::string>();
        std::lock_guard lock(session->mutex);
        session->playerId = result.playerId;
        session->ticket = std::move(ticket);
        session->signInRoute = renewal.first;
        session->signInBody = renewal.second;
        return result;
    };
    // Passes false for the session, since signing in must work without a ticket.
    call<LoginResult>(route, std::move(body), false, std::move(parse), std::move(onSuccess), std::move(onError));
}

// Runs on the worker from within call. Returns the ticket to try next, or an empty string when
// there is none, which makes call give up and report its 401.
std::string BackendClient::renewTicket(const std::string& refusedTicket) {
    std::string route, body, playerId;
    {
        std::lock_guard lock(session_->mutex);
        if (session_->ticket != refusedTicket) return session_->ticket;  // renewed by an earlier call
        // Copied under the lock so that the request below can run without holding it.
        route = session_->signInRoute;
        body = session_->signInBody;
        playerId = session_->playerId;
    }
    if (route.empty()) return {};
    HttpAnswer answer = transport_->post(route, body, "");
    // The old ticket and the stored sign-in stay as they are, so the next call that gets a 401
    // tries the renewal again.
    if (answer.status != 200) {
        log::warn("backend: the session ran out and signing in again failed (HTTP {})", answer.status);
        return {};
    }
    auto parsed = json::parse(answer.body, nullptr, false);
    // The player must be the same one: a ticket for another account would make the waiting call
    // act on that account.
    if (!parsed.is_object() || parsed.value(f::kPlayerId, std::string()) != playerId ||
        !parsed.contains(f::kSessionTicket) || !parsed[f::kSessionTicket].is_string()) {
        log::warn("backend: signing in again gave another player or no ticket; the call fails");
        return {};
    }
    std::lock_guard lock(session_->mutex);
    // Only the ticket changes; the route and body remain for the next time it runs out.
    session_->ticket = parsed[f::kSessionTicket].get<std::string>();
    log::info("backend: the session ran out; signed in again");
    return session_->ticket;
}

// For calls that need a session but give no result. The answer must still be a JSON object,
// otherwise the call ends as InvalidAnswer even with status 200.
void BackendClient::plain(std::string_view route, std::string body, Done onSuccess, Failure onError) {
    std::function<Nothing(const std::string&)> parse = [](const std::string& text) {
        parseObject(text);
        return Nothing{};
    };
    call<Nothing>(route, std::move(body), true, std::move(parse), doneOf(std::move(onSuccess)), std::move(onError));
}

void BackendClient::loginWithCustomId(const std::string& customId, bool createAccount, Success<LoginResult> onSuccess,
                                      Failure onError) {
    json body = {{f::kTitleId, config_.titleId}, {f::kCustomId, customId}, {f::kCreateAccount, createAccount}};
    // No renewal is given, so this very body is repeated when the ticket runs out, with the same
    // createAccount flag.
    signIn(api::route::kLoginWithCustomId, body.dump(), std::move(onSuccess), std::move(onError));
}

void BackendClient::loginWithEmail(const std::string& email, const std::string& password,
                                   Success<LoginResult> onSuccess, Failure onError) {
    json body = {{f::kTitleId, config_.titleId}, {f::kEmail, email}, {f::kPassword, password}};
    signIn(api::route::kLoginWithEmail, body.dump(), std::move(onSuccess), std::move(onError));
}

void BackendClient::registerUser(const std::string& email, const std::string& password,
                                 bool requireBothUsernameAndEmail, Success<LoginResult> onSuccess, Failure onError) {
    json body = {{f::kTitleId, config_.titleId},
                 {f::kEmail, email},
                 {f::kPassword, password},
                 {f::kRequireBothUsernameAndEmail, requireBothUsernameAndEmail}};
    // The new account's session is renewed by an e-mail login (registering again would be refused).
    json login = {{f::kTitleId, config_.titleId}, {f::kEmail, email}, {f::kPassword, password}};
    signIn(api::route::kRegisterUser, body.dump(), std::move(onSuccess), std::move(onError),
           {std::string(api::route::kLoginWithEmail), login.dump()});
}

void BackendClient::loginWithSocialToken(const std::string& accessToken, bool createAccount,
                                         Success<LoginResult> onSuccess, Failure onError) {
    json body = {{f::kTitleId, config_.titleId}, {f::kAccessToken, accessToken}, {f::kCreateAccount, createAccount}};
    // A renewal sends this same access token again. If the token is no longer accepted by then,
    // the renewal fails and the waiting call reports its 401.
    signIn(api::route::kLoginWithSocialToken, body.dump(), std::move(onSuccess), std::move(onError));
}

void BackendClient::sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onError) {
    json body = {{f::kTitleId, config_.titleId}, {f::kEmail, email}};
    // Accepts any body, unlike plain: status 200 alone counts as success here. The call also
    // carries no ticket, as a player who has forgotten the password cannot log in first.
    std::function<Nothing(const std::string&)> parse = [](const std::string&) { return Nothing{}; };
    call<Nothing>(api::route::kSendAccountRecoveryEmail, body.dump(), false, std::move(parse),
                  doneOf(std::move(onSuccess)), std::move(onError));
}

void BackendClient::updateDisplayName(const std::string& displayName, Done onSuccess, Failure onError) {
    plain(api::route::kUpdateDisplayName, json{{f::kDisplayName, displayName}}.dump(), std::move(onSuccess),
          std::move(onError));
}

void BackendClient::getUserData(const std::string& playerId, Success<UserData> onSuccess, Failure onError) {
    // The result type is spelled out because the compiler cannot deduce it from a plain function
    // such as userDataOf passed as a std::function.
    call<UserData>(api::route::kGetUserData, json{{f::kPlayerId, playerId}}.dump(), true, userDataOf,
                   std::move(onSuccess), std::move(onError));
}

void BackendClient::updateUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                                   Done onSuccess, Failure onError) {
    // The map becomes one JSON object, and the single permission covers all the entries sent with
    // it; entries that need different permissions take separate calls.
    json body = {{f::kData, data},
                 {f::kPermission, permission == UserDataPermission::Public ? api::kPermissionPublic
                                                                            : api::kPermissionPrivate}};
    plain(api::route::kUpdateUserData, body.dump(), std::move(onSuccess), std::move(onError));
}

void BackendClient::getFriendsList(bool includeSocialFriends, Success<std::vector<FriendInfo>> onSuccess,
                                   Failure onError) {
    call<std::vector<FriendInfo>>(api::route::kGetFriendsList, json{{f::kIncludeSocialFriends, includeSocialFriends}}.dump(),
                                  true, friendsOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::addFriend(const std::string& friendPlayerId, Done onSuccess, Failure onError) {
    plain(api::route::kAddFriend, json{{f::kFriendPlayerId, friendPlayerId}}.dump(), std::move(onSuccess),
          std::move(onError));
}

void BackendClient::removeFriend(const std::string& friendPlayerId, Done onSuccess, Failure onError) {
    plain(api::route::kRemoveFriend, json{{f::kFriendPlayerId, friendPlayerId}}.dump(), std::move(onSuccess),
          std::move(onError));
}

// Gives an id of a random prefix, drawn once per run, and a counter. The counter keeps ids apart
// within a run, even across threads as it is atomic; the prefix keeps separate runs apart. With
// the prefix 0xab the first two ids are 00000000000000ab-1 and 00000000000000ab-2.
std::string newRequestId() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t prefix = [] {
        std::random_device random;
        // Widened to 64 bits before the shift, because shifting a 32-bit value by 32 is undefined.
        return (std::uint64_t{random()} << 32) ^ random();
    }();
    // The longest text is 16 digits, a dash, 16 digits and the closing zero, 34 characters in all,
    // so 40 is enough.
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%llx", static_cast<unsigned long long>(prefix),
                  static_cast<unsigned long long>(++counter));
    return text;
}

// The id comes from the caller, so a claim made again can carry the id of the first attempt. The
// repeat after a 401 inside call sends the same body and therefore the same id.
void BackendClient::claimStartingGrant(const std::string& requestId, Success<CoinHoldings> onSuccess,
                                       Failure onError) {
    namespace econ = pool::protocol::economy;
    call<CoinHoldings>(econ::route::kClaimStartingGrant, json{{econ::field::kRequestId, requestId}}.dump(), true,
                       holdingsOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::purchaseItem(const std::string& requestId, const std::string& kind, int index,
                                 Success<CoinHoldings> onSuccess, Failure onError) {
    namespace econ = pool::protocol::economy;
    namespace ef = econ::field;
    // The body names the item but no price; the new balance and the owned items come back in the
    // answer.
    call<CoinHoldings>(econ::route::kPurchaseItem,
                       json{{ef::kRequestId, requestId}, {ef::kKind, kind}, {ef::kIndex, index}}.dump(), true,
                       holdingsOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::claimReward(const std::string& requestId, const std::string& reason, const std::string& ref,
                                Success<CoinHoldings> onSuccess, Failure onError) {
    namespace econ = pool::protocol::economy;
    namespace ef = econ::field;
    // As with a purchase, no amount is sent, only the reason and its reference; the caller takes
    // the resulting balance from the answer.
    call<CoinHoldings>(econ::route::kClaimReward,
                       json{{ef::kRequestId, requestId}, {ef::kReason, reason}, {ef::kRef, ref}}.dump(), true,
                       holdingsOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::sendCoinGift(const std::string& requestId, const std::string& friendPlayerId,
                                 Success<CoinHoldings> onSuccess, Failure onError) {
    namespace econ = pool::protocol::economy;
    namespace ef = econ::field;
    call<CoinHoldings>(econ::route::kSendCoinGift,
                       json{{ef::kRequestId, requestId}, {ef::kFriendPlayerId, friendPlayerId}}.dump(), true,
                       holdingsOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::getCoinHistory(int offset, int limit, Success<CoinHistory> onSuccess, Failure onError) {
    namespace econ = pool::protocol::economy;
    namespace ef = econ::field;
    // Offset and limit go out unchecked. The more flag of the result tells the caller whether to
    // ask for a further page.
    call<CoinHistory>(econ::route::kGetCoinHistory, json{{ef::kOffset, offset}, {ef::kLimit, limit}}.dump(), true,
                      historyOf, std::move(onSuccess), std::move(onError));
}

void BackendClient::getRealtimeToken(const std::string& appId, Success<RealtimeTokenResult> onSuccess,
                                     Failure onError) {
    std::function<RealtimeTokenResult(const std::string&)> parse = [](const std::string& text) {
        auto answer = parseObject(text);
        // Both fields are required, so an answer without an expiry time is an error rather than a
        // token of unknown life.
        return RealtimeTokenResult{answer.at(f::kToken).get<std::string>(), answer.at(f::kExpiresAt).get<std::int64_t>()};
    };
    // The application id is trimmed so that blanks or a line end around a configured value do not
    // become part of it.
    call<RealtimeTokenResult>(api::route::kGetRealtimeToken, json{{f::kAppId, trimmed(appId)}}.dump(), true,
                              std::move(parse), std::move(onSuccess), std::move(onError));
}

// Returns a copy made under the lock, as the worker may be changing the session. It is already set
// when a login's success callback runs, because the session is stored before that callback is
// posted. It is empty before the first login.
std::string BackendClient::playerId() const {
    std::lock_guard lock(session_->mutex);
    return session_->playerId;
}

void BackendClient::logout() {
    // Queued, so calls made before the logout still act for the player.
    transport_->enqueue([session = session_] {
        std::lock_guard lock(session->mutex);
        session->playerId.clear();
        session->ticket.clear();
        // The stored sign-in goes too, since it can hold a password and would otherwise let a
        // renewal bring the player back.
        session->signInRoute.clear();
        session->signInBody.clear();
    });
}

}  // namespace pool::platform::backend
