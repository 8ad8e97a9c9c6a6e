/*
 * Posts an access token to the configured token-check route and sorts the answer into three
 * outcomes. A valid token gives the user id, a token declared invalid gives an empty optional, and
 * a failed transfer, a status other than 200 or a body of the wrong shape throws
 * SocialNetworkUnavailable. Every verify call has its own curl handle, header list and answer
 * buffer, so calls share just the two strings set by the constructor.
 */
#include "services/backend/SocialTokenVerifier.h"

#include "protocol/social/SocialProtocol.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace pool::services::backend {

namespace {

constexpr std::size_t kAnswerMax = 16 * 1024;

// libcurl hands over the body in pieces. Returning less than the piece's size makes
// curl_easy_perform fail, which verify reports as unavailable: with 16000 bytes held, 1000 more
// would pass 16384 and end the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* answer = static_cast<std::string*>(userdata);
    if (answer->size() + size * count > kAnswerMax) return 0;  // aborts the transfer
    answer->append(data, size * count);
    return size * count;
}

// Frees the handle and the headers on every way out of verify, the throws included. The list has
// to outlive the transfer, since libcurl does not copy it.
struct CurlRequest {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlRequest() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

}  // namespace

HttpSocialTokenVerifier::HttpSocialTokenVerifier(std::string baseUrl, std::string appSecret)
    : baseUrl_(std::move(baseUrl)), appSecret_(std::move(appSecret)) {
    // libcurl counts these calls, so each one needs the matching cleanup in the destructor.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpSocialTokenVerifier::~HttpSocialTokenVerifier() { curl_global_cleanup(); }

std::optional<std::string> HttpSocialTokenVerifier::verify(const std::string& accessToken) {
    if (baseUrl_.empty()) throw SocialNetworkUnavailable("no social network is configured (--social-url)");
    CurlRequest request;
    if (!request.curl) throw SocialNetworkUnavailable("cannot start an HTTP transfer");
    std::string url = baseUrl_ + std::string(protocol::social::route::kDebugToken);
    std::string body = nlohmann::json{{protocol::social::field::kInputToken, accessToken}}.dump();
    std::string authorization = "Authorization: Bearer " + appSecret_;
    std::string answer;
    request.headers = curl_slist_append(request.headers, "Content-Type: application/json");
    request.headers = curl_slist_append(request.headers, authorization.c_str());
    CURL* c = request.curl;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, request.headers);
    // Makes the request a POST. libcurl keeps this pointer without copying, so body must stay
    // alive and unchanged until curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) throw SocialNetworkUnavailable(curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) throw SocialNetworkUnavailable("token check answered HTTP " + std::to_string(status));

    // With exceptions off, malformed text yields a discarded value; it is no object, so it ends in
    // the "unexpected body" error below.
    auto json = nlohmann::json::parse(answer, nullptr, false);
    const auto* data = json.is_object() && json.contains("data") ? &json["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("is_valid") || !(*data)["is_valid"].is_boolean())
        throw SocialNetworkUnavailable("token check answered an unexpected body");
    // An explicit false is the one answer that counts as a refusal of the token.
    if (!(*data)["is_valid"].get<bool>()) return std::nullopt;
    if (!data->contains("user_id") || !(*data)["user_id"].is_string())
        throw SocialNetworkUnavailable("token check answered no user id");
    return (*data)["user_id"].get<std::string>();
}

}  // namespace pool::services::backend
