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
}  // namespace route

namespace field {
inline constexpr std::string_view kUserName = "userName";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kAccessToken = "accessToken";
inline constexpr std::string_view kUserId = "userId";
inline constexpr std::string_view kExpiresAt = "expiresAt";
inline constexpr std::string_view kInputToken = "input_token";
}  // namespace field

}  // namespace pool::protocol::social
