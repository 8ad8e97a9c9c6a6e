#pragma once
// Asks the social network who an access token belongs to; the back-end never trusts a token as
// given.

#include <optional>
#include <stdexcept>
#include <string>

namespace pool::services::backend {

/// The social network could not be asked (down, timed out, answered nonsense).
class SocialNetworkUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SocialTokenVerifier {
public:
    virtual ~SocialTokenVerifier() = default;
    /// The social-network user id of a valid token; empty when the network refuses it.
    /// Throws SocialNetworkUnavailable.
    virtual std::optional<std::string> verify(const std::string& accessToken) = 0;
};

/// Verifies over HTTP with the stand-in's token-check route (POST <url>/social/debug-token).
class HttpSocialTokenVerifier final : public SocialTokenVerifier {
public:
    HttpSocialTokenVerifier(std::string baseUrl, std::string appSecret);
    ~HttpSocialTokenVerifier() override;
    std::optional<std::string> verify(const std::string& accessToken) override;

private:
    std::string baseUrl_;
    std::string appSecret_;
};

}  // namespace pool::services::backend
