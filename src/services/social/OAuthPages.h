#pragma once
// The stand-in's sign-in for native programs: OAuth 2.0 authorisation code with PKCE and a
// loopback redirect. The sign-in page (and its sign-up page) takes the user's name and password
// and sends the browser back to the program's 127.0.0.1 address with a one-time code; the
// program exchanges that code, with the verifier of its code challenge, for an access token.
// Codes live five minutes in memory and are good once.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace pool::services {
class ServiceClock;
}
namespace pool::services::http {
class Router;
struct Request;
struct Response;
}  // namespace pool::services::http

namespace pool::services::social {

class SocialNetwork;

/// What the program asked for: the parameters the pages carry from the first request to the redirect.
struct AuthorizeRequest {
    std::string clientId;
    std::string redirectUri;
    std::string codeChallenge;
    std::string state;
    std::string scope;
};

/// Whether the address is a loopback redirect of a native program: http to 127.0.0.1 or [::1],
/// with a port, and no fragment.
bool isLoopbackRedirect(const std::string& uri);
/// base64url(SHA-256(verifier)) without padding, the S256 code challenge.
std::string s256Challenge(const std::string& verifier);

class OAuthPages {
  public:
    static constexpr std::int64_t kCodeSeconds = 300;

    /// The network and clock must outlive the pages.
    OAuthPages(SocialNetwork& network, const ServiceClock& clock) : network_(network), clock_(clock) {}

    void addRoutes(http::Router& router);

  private:
    struct Grant {
        std::string userId;
        AuthorizeRequest request;
        std::int64_t expiresAt = 0;
    };

    void showSignIn(const http::Request& req, http::Response& res);
    void signIn(const http::Request& req, http::Response& res);
    void showSignUp(const http::Request& req, http::Response& res);
    void signUp(const http::Request& req, http::Response& res);
    void token(const http::Request& req, http::Response& res);
    /// Sends the browser back to the program with a new code for the user.
    void redirectWithCode(const AuthorizeRequest& request, const std::string& userId, http::Response& res);

    SocialNetwork& network_;
    const ServiceClock& clock_;
    std::mutex mutex_;
    std::map<std::string, Grant> grants_;  // by the code's digest
};

}  // namespace pool::services::social
