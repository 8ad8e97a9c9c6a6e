#pragma once
// What the social-network stand-in keeps: its users, their access tokens, their friendships,
// who plays the game, app requests and shares.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pool::services::social {

struct SocialUser {
    std::string userId;  // decimal digits, like the real network's ids
    std::string name;    // signs in with it
    std::string firstName;
    std::string passwordHash;
};

/// A friend of a user, and whether he plays the game.
struct SocialFriend {
    SocialUser user;
    bool player = false;
};

/// An app request (an invitation to the game) as it is kept.
struct AppRequestRecord {
    std::string fromUserId;
    std::vector<std::string> toUserIds;
    std::string message;
    std::string data;
    std::string title;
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

    // --- the graph: friendships, players, app requests, shares ---

    /// Makes two users friends of each other; false when they already were.
    virtual bool addFriendship(const std::string& userId, const std::string& friendId) = 0;
    /// False when they were not friends.
    virtual bool removeFriendship(const std::string& userId, const std::string& friendId) = 0;
    /// A user's friends by name, each with whether he plays the game.
    virtual std::vector<SocialFriend> friendsOf(const std::string& userId) = 0;
    virtual std::size_t friendCount(const std::string& userId) = 0;
    /// A player of the game is a user who signed in to it at least once.
    virtual bool isPlayer(const std::string& userId) = 0;
    /// Keeps one request per recipient; returns the id of the whole request.
    virtual std::string addAppRequest(const AppRequestRecord& request, std::int64_t now) = 0;
    /// Keeps a shared link; returns the post id.
    virtual std::string addShare(const std::string& userId, const std::string& link, std::int64_t now) = 0;
};

}  // namespace pool::services::social
