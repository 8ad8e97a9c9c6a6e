#pragma once
// Signing in with the social network as a desktop program does it: OAuth 2.0 authorisation code
// with PKCE and a loopback redirect. The game listens on an ephemeral 127.0.0.1 port, opens the
// network's sign-in page in the browser with a fresh code challenge and state, takes the code the
// page redirects back with, and exchanges it (with the code verifier) for an access token. The
// profile calls then go with that token. Network work runs on a thread of its own; every
// callback arrives through the engine's main-thread queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pool::engine {
class MainThreadQueue;
}

namespace pool::platform::social {

/// A signed-in social user: the access token and the user id it belongs to.
struct SocialSession {
    std::string accessToken;
    std::string userId;
    std::int64_t expiresAt = 0;  // Unix seconds
};

/// How to reach the network and how to show its page.
struct SocialSignInConfig {
    std::string baseUrl;   // e.g. http://127.0.0.1:8081
    std::string clientId;  // the game's application id at the network
    std::string scope = "public_profile email user_friends";
    /// Opens the sign-in page (the browser); false when it cannot.
    std::function<bool(const std::string& url)> openPage;
    long timeoutSeconds = 15;                 // each call to the network
    long pageTimeoutSeconds = 300;            // how long the page may stay open before it counts as closed
};

class SocialSignIn {
  public:
    /// Ends with a session, or with none when the player cancelled, closed the page or it failed.
    using Done = std::function<void(const std::optional<SocialSession>&, const std::string& why)>;
    using Text = std::function<void(const std::string&)>;

    SocialSignIn(SocialSignInConfig config, engine::MainThreadQueue& queue);
    /// Stops waiting for the page; no callback comes after this.
    ~SocialSignIn();
    SocialSignIn(const SocialSignIn&) = delete;
    SocialSignIn& operator=(const SocialSignIn&) = delete;

    /// Starts a sign-in; false when one is already waiting for its page.
    bool signIn(Done done);
    /// Ends the waiting sign-in as cancelled.
    void cancel();
    bool waiting() const;
    /// The port the redirect listener of the waiting sign-in is on (0 when none).
    std::uint16_t redirectPort() const;

    /// GET of the graph's "me" with `fields`, with the session's token: the raw JSON answer, or
    /// the error text.
    void graphMe(const SocialSession& session, const std::string& fields, Text onAnswer, Text onError);

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace pool::platform::social
