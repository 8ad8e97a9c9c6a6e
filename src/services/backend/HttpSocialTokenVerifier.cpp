/*
 * Asks the social network whether an access token is valid and whose it is. The result has three
 * outcomes that callers must keep apart: a user id, an empty optional for a token the network
 * rejects, and SocialNetworkUnavailable when no verdict could be had.
 */
#include "services/backend/SocialTokenVerifier.h"

#include "protocol/social/SocialProtocol.h"
#include "services/http/OutgoingPost.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace pool::services::backend {

HttpSocialTokenVerifier::HttpSocialTokenVerifier(std::string baseUrl, std::string appSecret)
    : baseUrl_(std::move(baseUrl)), appSecret_(std::move(appSecret)) {
    // Paired with the cleanup in the destructor; libcurl wants one cleanup for each global init.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpSocialTokenVerifier::~HttpSocialTokenVerifier() { curl_global_cleanup(); }

std::optional<std::string> HttpSocialTokenVerifier::verify(const std::string& accessToken) {
    if (baseUrl_.empty()) throw SocialNetworkUnavailable("no social network is configured (--social-url)");
    http::OutgoingReply reply = http::postJson(
        {baseUrl_ + std::string(protocol::social::route::kDebugToken),
         nlohmann::json{{protocol::social::field::kInputToken, accessToken}}.dump(),
         {"Authorization: Bearer " + appSecret_}});
    if (!reply.error.empty()) throw SocialNetworkUnavailable(reply.error);
    if (reply.status != 200) throw SocialNetworkUnavailable("token check answered HTTP " + std::to_string(reply.status));

    // With exceptions turned off, a malformed body parses to a discarded value, which is not an
    // object and so ends in the "unexpected body" refusal below.
    auto json = nlohmann::json::parse(reply.body, nullptr, false);
    const auto* data = json.is_object() && json.contains("data") ? &json["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("is_valid") || !(*data)["is_valid"].is_boolean())
        throw SocialNetworkUnavailable("token check answered an unexpected body");
    if (!(*data)["is_valid"].get<bool>()) return std::nullopt;
    if (!data->contains("user_id") || !(*data)["user_id"].is_string())
        throw SocialNetworkUnavailable("token check answered no user id");
    return (*data)["user_id"].get<std::string>();
}

}  // namespace pool::services::backend
