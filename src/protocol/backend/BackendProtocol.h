#pragma once
// The back-end API shared by the service and the game's client: routes, the session header,
// field names, error codes and input limits. Every route is POST with a JSON object body and
// answers a JSON object; errors answer {"error": code, "message": text}. See
// services/backend/API.md for the requests and answers of each route.

#include <cstddef>
#include <string_view>

namespace pool::protocol::backend {

/// The title id of a game built with its development settings, and so of a pool-server started
/// without one: the two meet out of the box.
inline constexpr std::string_view kDevelopmentTitleId = "C0DE";

/// Routes (POST, JSON).
namespace route {
inline constexpr std::string_view kLoginWithCustomId = "/client/login-with-custom-id";
inline constexpr std::string_view kLoginWithEmail = "/client/login-with-email";
inline constexpr std::string_view kRegisterUser = "/client/register-user";
inline constexpr std::string_view kLoginWithSocialToken = "/client/login-with-social-token";
inline constexpr std::string_view kSendAccountRecoveryEmail = "/client/send-account-recovery-email";
inline constexpr std::string_view kUpdateDisplayName = "/client/update-display-name";
inline constexpr std::string_view kGetUserData = "/client/get-user-data";
inline constexpr std::string_view kUpdateUserData = "/client/update-user-data";
inline constexpr std::string_view kGetFriendsList = "/client/get-friends-list";
inline constexpr std::string_view kAddFriend = "/client/add-friend";
inline constexpr std::string_view kRemoveFriend = "/client/remove-friend";
inline constexpr std::string_view kGetRealtimeToken = "/client/get-realtime-token";
/// GET shows the new-password form of an e-mailed link; POST (a form) sets the password.
inline constexpr std::string_view kResetPassword = "/account/reset-password";
}  // namespace route

/// Carries the session ticket of every call that acts for a player.
inline constexpr std::string_view kSessionTicketHeader = "X-Session-Ticket";

/// JSON field names.
namespace field {
inline constexpr std::string_view kTitleId = "titleId";
inline constexpr std::string_view kCustomId = "customId";
inline constexpr std::string_view kCreateAccount = "createAccount";
inline constexpr std::string_view kEmail = "email";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kRequireBothUsernameAndEmail = "requireBothUsernameAndEmail";
inline constexpr std::string_view kAccessToken = "accessToken";
inline constexpr std::string_view kPlayerId = "playerId";
inline constexpr std::string_view kNewlyCreated = "newlyCreated";
inline constexpr std::string_view kSessionTicket = "sessionTicket";
inline constexpr std::string_view kDisplayName = "displayName";
inline constexpr std::string_view kData = "data";
inline constexpr std::string_view kValue = "value";
inline constexpr std::string_view kPermission = "permission";
inline constexpr std::string_view kLastUpdated = "lastUpdated";
inline constexpr std::string_view kIncludeSocialFriends = "includeSocialFriends";
inline constexpr std::string_view kFriends = "friends";
inline constexpr std::string_view kFriendPlayerId = "friendPlayerId";
inline constexpr std::string_view kSocialId = "socialId";
inline constexpr std::string_view kAppId = "appId";
inline constexpr std::string_view kToken = "token";
inline constexpr std::string_view kExpiresAt = "expiresAt";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kMessage = "message";
}  // namespace field

/// User-data permissions.
inline constexpr std::string_view kPermissionPublic = "Public";
inline constexpr std::string_view kPermissionPrivate = "Private";

/// Error codes (the "error" field of an error answer).
namespace error {
inline constexpr std::string_view kInvalidRequest = "InvalidRequest";        // 400: not a JSON object
inline constexpr std::string_view kInvalidParams = "InvalidParams";          // 400: a field is missing, mistyped or out of range
inline constexpr std::string_view kInvalidTitleId = "InvalidTitleId";        // 400
inline constexpr std::string_view kNotAuthenticated = "NotAuthenticated";    // 401: no, unknown or expired session ticket
inline constexpr std::string_view kInvalidCredentials = "InvalidEmailOrPassword";  // 401
inline constexpr std::string_view kInvalidSocialToken = "InvalidSocialToken";      // 401
inline constexpr std::string_view kForbidden = "Forbidden";                  // 403: acts on another player's account
inline constexpr std::string_view kAccountNotFound = "AccountNotFound";      // 404
inline constexpr std::string_view kNotFriends = "NotFriends";                // 404
inline constexpr std::string_view kNotFound = "NotFound";                    // 404: no such route
inline constexpr std::string_view kEmailNotAvailable = "EmailAddressNotAvailable";    // 409
inline constexpr std::string_view kDisplayNameNotAvailable = "DisplayNameNotAvailable";  // 409
inline constexpr std::string_view kAlreadyFriends = "UsersAlreadyFriends";   // 409
inline constexpr std::string_view kLimitReached = "LimitReached";            // 409: too many keys or friends
inline constexpr std::string_view kPayloadTooLarge = "PayloadTooLarge";      // 413
inline constexpr std::string_view kTooManyRequests = "TooManyRequests";      // 429, with Retry-After
inline constexpr std::string_view kInternal = "InternalError";              // 500
inline constexpr std::string_view kUpstreamUnavailable = "UpstreamUnavailable";  // 502: social network or mail relay
inline constexpr std::string_view kServerBusy = "ServerBusy";                // 503, with Retry-After: too many password checks waiting
}  // namespace error

/// Input limits (bytes of UTF-8 unless stated).
namespace limit {
inline constexpr std::size_t kBodyBytes = 64 * 1024;
inline constexpr std::size_t kCustomIdMax = 100;
inline constexpr std::size_t kEmailMax = 254;
inline constexpr std::size_t kPasswordMin = 6;
inline constexpr std::size_t kPasswordMax = 128;
inline constexpr std::size_t kAccessTokenMax = 512;
inline constexpr std::size_t kDisplayNameMax = 32;  // letters and digits
inline constexpr std::size_t kUserDataKeyMax = 64;
inline constexpr std::size_t kUserDataValueMax = 4096;
inline constexpr std::size_t kKeysPerUpdate = 16;
inline constexpr std::size_t kKeysPerPlayer = 1000;
inline constexpr std::size_t kFriendsPerPlayer = 500;
inline constexpr std::size_t kAppIdMax = 64;
}  // namespace limit

}  // namespace pool::protocol::backend
