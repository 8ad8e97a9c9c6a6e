/*
 * Turns requests into the values the routes work with, and users into the JSON they answer with.
 * signedInUser joins bearerToken to the network's token lookup, so routes get either a user or a
 * 401.
 */
#include "services/social/SocialRequests.h"

#include "services/http/HttpError.h"
#include "services/social/SocialNetwork.h"

#include <charconv>

namespace pool::services::social {

// The header wins over the parameter. A header with another scheme falls through to access_token,
// but "Bearer " with nothing after it gives an empty token, which userOfToken refuses.
std::string bearerToken(const http::Request& req) {
    std::string header = req.header("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.starts_with(kBearer)) return header.substr(kBearer.size());
    return req.param("access_token");
}

// The id is always included, the rest only when asked for. The picture is just an address with the
// wanted size, such as "/123?width=100&height=100" after the base; nothing is painted here.
nlohmann::json userJson(const SocialUser& user, const GraphFields& fields, const std::string& pictureBase) {
    nlohmann::json answer = {{"id", user.userId}};
    if (fields.name) answer["name"] = user.name;
    if (fields.firstName) answer["first_name"] = user.firstName;
    if (fields.picture) {
        std::string url = pictureBase + "/" + user.userId + "?width=" + std::to_string(fields.picture->width) +
                          "&height=" + std::to_string(fields.picture->height);
        answer["picture"] = {{"data",
                              {{"url", url},
                               {"width", fields.picture->width},
                               {"height", fields.picture->height},
                               {"is_silhouette", false}}}};
    }
    return answer;
}

SocialUser signedInUser(SocialNetwork& network, const http::Request& req) {
    auto user = network.userOfToken(bearerToken(req));
    if (!user) throw http::HttpError(401, "InvalidAccessToken", "the access token is unknown or expired");
    return *user;
}

int intParameter(const http::Request& req, const char* name, int fallback, int min, int max) {
    // Tells an absent parameter from an empty one: without "limit" the fallback applies, while
    // "limit=" is refused below.
    if (!req.query.contains(name)) return fallback;
    std::string text = req.param(name);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "25x"; a number too big for int sets ec and
    // is refused as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw http::HttpError(400, "InvalidParams",
                              std::string("'") + name + "' must be a number from " + std::to_string(min) + " to " +
                                  std::to_string(max));
    return value;
}

}  // namespace pool::services::social
