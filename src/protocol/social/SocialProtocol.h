#pragma once
// The social-network stand-in's HTTP API, shared by the stand-in and the game's social client.
// Errors answer {"error": code, "message": text}. See services/social/API.md.

#include <string_view>

namespace pool::protocol::social {

namespace route {
/// POST {"userName", "password"} -> {"accessToken", "userId", "expiresAt"}.
inline constexpr std::string_view kSignIn = "/social/sign-in";
/// GET, graph requests are relative to it: "<graph>/me?fields=first_name". The access token goes
/// in "Authorization: Bearer <token>" (or the access_token parameter).
inline constexpr std::string_view kGraph = "/social/graph";
/// GET <kPicture>/<userId>?width=W&height=H -> image/png (public).
inline constexpr std::string_view kPicture = "/social/picture";
/// POST {"input_token"} with "Authorization: Bearer <app secret>" -> {"data": {"is_valid", "user_id"}}.
inline constexpr std::string_view kDebugToken = "/social/debug-token";
/// GET the page where a user adds and removes friends; POST its form.
inline constexpr std::string_view kFriendsPage = "/social/friends";
/// POST {"message", "to"?, "filters"?, "maxRecipients"?, "data"?, "title"?} opens the recipient
/// picker: -> {"dialogId", "message", "title", "maxRecipients", "candidates": [user], "selected": [id]}.
inline constexpr std::string_view kAppRequestDialog = "/social/dialog/app-request";
/// POST {"dialogId", "to": [id]} -> {"request", "to": "id,id"}; {"dialogId", "cancel": true} -> {"cancelled": true}.
inline constexpr std::string_view kAppRequestAnswer = "/social/dialog/app-request/answer";
/// POST {"link", "title"?, "description"?} opens the share dialog -> {"dialogId", "link", "title", "description"}.
inline constexpr std::string_view kShareDialog = "/social/dialog/share";
/// POST {"dialogId"} posts -> {"postId"?}; {"dialogId", "cancel": true} -> {"cancelled": true}.
inline constexpr std::string_view kShareAnswer = "/social/dialog/share/answer";
}  // namespace route

namespace graph {
/// The user's friends who play the game ("?fields=...&limit=N").
inline constexpr std::string_view kFriends = "me/friends";
/// The user's friends who do not play the game yet.
inline constexpr std::string_view kInvitableFriends = "me/invitable_friends";
}  // namespace graph

namespace field {
inline constexpr std::string_view kUserName = "userName";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kAccessToken = "accessToken";
inline constexpr std::string_view kUserId = "userId";
inline constexpr std::string_view kExpiresAt = "expiresAt";
inline constexpr std::string_view kInputToken = "input_token";
inline constexpr std::string_view kDialogId = "dialogId";
inline constexpr std::string_view kMessage = "message";
inline constexpr std::string_view kTo = "to";
inline constexpr std::string_view kFilters = "filters";
inline constexpr std::string_view kMaxRecipients = "maxRecipients";
inline constexpr std::string_view kData = "data";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kCandidates = "candidates";
inline constexpr std::string_view kSelected = "selected";
inline constexpr std::string_view kCancel = "cancel";
inline constexpr std::string_view kCancelled = "cancelled";
inline constexpr std::string_view kRequest = "request";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kPostId = "postId";
inline constexpr std::string_view kError = "error";
}  // namespace field

/// The sign-in of native programs: OAuth 2.0 authorisation code with PKCE (S256) and a loopback
/// redirect. See services/social/API.md.
namespace oauth {
/// GET with response_type=code, client_id, redirect_uri, code_challenge, code_challenge_method=S256,
/// state (and scope): the sign-in page; its form posts back here.
inline constexpr std::string_view kAuthorize = "/social/oauth/authorize";
/// GET with the same parameters: the page that makes a new account and signs it in.
inline constexpr std::string_view kSignUp = "/social/oauth/sign-up";
/// POST form grant_type=authorization_code, code, redirect_uri, client_id, code_verifier ->
/// {"access_token", "token_type", "expires_in", "user_id"}.
inline constexpr std::string_view kToken = "/social/oauth/token";
}  // namespace oauth
/// The app-request filter that keeps only friends who do not play yet.
inline constexpr std::string_view kFilterNonPlayers = "app_non_users";

}  // namespace pool::protocol::social
