#pragma once
// The social-network stand-in's own logic: its users, their sign-in with user name and password,
// and the access tokens it issues and checks. Refusals throw http::HttpError.

#include "services/social/SocialStore.h"

#include <optional>
#include <string>

namespace pool::services {
class PasswordHasher;
class ServiceClock;
}  // namespace pool::services

namespace pool::services::social {

/// What a sign-in gives the game: the token string and the user id it belongs to.
struct SocialSignIn {
    std::string accessToken;
    std::string userId;
    std::int64_t expiresAt = 0;
};

class SocialNetwork {
public:
    SocialNetwork(SocialStore& store, PasswordHasher& hasher, const ServiceClock& clock, std::int64_t tokenTtlSeconds);

    /// Creates a user; 400 for a bad name, password or first name, 409 when the name is taken.
    std::string addUser(const std::string& name, const std::string& password, const std::string& firstName);

    /// The user of a name and password without signing in to the game; 401 when they do not match.
    SocialUser checkPassword(const std::string& name, const std::string& password);

    /// 401 for an unknown name or a wrong password.
    SocialSignIn signIn(const std::string& name, const std::string& password);
    /// A new access token for the user (whose sign-in was checked otherwise).
    SocialSignIn issueToken(const std::string& userId);
    /// Seconds an access token lives.
    std::int64_t tokenTtlSeconds() const { return tokenTtl_; }

    /// The user of a live access token.
    std::optional<SocialUser> userOfToken(const std::string& accessToken);

    /// A user by id (public profile data).
    std::optional<SocialUser> user(const std::string& userId) { return store_.userById(userId); }

private:
    SocialStore& store_;
    PasswordHasher& hasher_;
    const ServiceClock& clock_;
    std::int64_t tokenTtl_;
};

}  // namespace pool::services::social
