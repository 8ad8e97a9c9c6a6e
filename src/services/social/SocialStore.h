#pragma once
// What the social-network stand-in keeps: its users, their access tokens, and (for the friends,
// invitations and sharing that come later) friendships, app requests and shares.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pool::services::social {

struct SocialUser {
    std::string userId;  // decimal digits, like the real network's ids
    std::string name;    // signs in with it
    std::string firstName;
    std::string passwordHash;
};

class SocialStore {
public:
    virtual ~SocialStore() = default;

    /// The new user's id; empty when the name is taken. `ids` makes candidate ids.
    virtual std::optional<std::string> addUser(const std::string& name, const std::string& passwordHash,
                                               const std::string& firstName, const std::function<std::string()>& ids,
                                               std::int64_t now) = 0;
    virtual std::optional<SocialUser> userByName(const std::string& name) = 0;
    virtual std::optional<SocialUser> userById(const std::string& userId) = 0;

    /// Stores a token (hashed) and drops the expired ones.
    virtual void addToken(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAt,
                          std::int64_t now) = 0;
    /// The user of a live token.
    virtual std::optional<std::string> tokenUser(const std::string& tokenHash, std::int64_t now) = 0;
};

}  // namespace pool::services::social
