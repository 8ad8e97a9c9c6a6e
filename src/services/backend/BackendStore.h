#pragma once
// What the back-end keeps: accounts, sessions, user data, friends and password resets. One
// interface with one implementation on two databases (SqlBackendStore: the embedded SQLite file
// or PostgreSQL). Every operation is one transaction: it happens whole or not at all.
// Secrets arrive here already hashed (tickets, tokens, custom ids, passwords).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pool::services::backend {

/// The player id of a login and whether the account was made by it.
struct AccountLogin {
    std::string playerId;
    bool created = false;
};

/// The stored credentials of an e-mail account.
struct EmailCredentials {
    std::string playerId;
    std::string passwordHash;
};

/// One user-data record.
struct UserDataRecord {
    std::string value;
    bool isPublic = true;
    std::int64_t updatedAt = 0;
};
using UserDataMap = std::map<std::string, UserDataRecord>;

/// One friend of a player, in the order the friends were added.
struct FriendRecord {
    std::string playerId;
    std::string displayName;
    std::string socialId;  // empty when the friend has no social-network login
};

enum class StoreResult {
    Ok,
    NotFound,      // the account (or friendship) does not exist
    Conflict,      // unique value taken (display name), or already friends
    LimitReached,  // too many keys or friends
};

/// Makes candidate player ids; the store asks again when one is taken.
using PlayerIdSource = std::function<std::string()>;

class BackendStore {
public:
    virtual ~BackendStore() = default;

    // --- accounts ---
    /// The account of a custom id; made when missing and `create`; empty when missing otherwise.
    virtual std::optional<AccountLogin> loginWithCustomId(const std::string& customIdHash, bool create,
                                                          const PlayerIdSource& ids, std::int64_t now) = 0;
    /// The same for a social-network user id.
    virtual std::optional<AccountLogin> loginWithSocialId(const std::string& socialId, bool create,
                                                          const PlayerIdSource& ids, std::int64_t now) = 0;
    /// A new e-mail account's player id; empty when the address is taken.
    virtual std::optional<std::string> createEmailAccount(const std::string& email, const std::string& passwordHash,
                                                          const PlayerIdSource& ids, std::int64_t now) = 0;
    /// The account of an address in its normal form (normalizeEmail).
    virtual std::optional<EmailCredentials> emailCredentials(const std::string& email) = 0;
    virtual bool accountExists(const std::string& playerId) = 0;
    /// Names, in a warning line each, the accounts whose stored address has the normal form of
    /// an older account's: they keep their data, but e-mail logins of that address reach the older.
    virtual void reportAddressLookAlikes() = 0;
    /// Conflict when another account uses the name (as its display name or as its player id),
    /// whatever the case of its letters.
    virtual StoreResult setDisplayName(const std::string& playerId, const std::string& displayName) = 0;

    /// The generation of the player's real-time tokens; empty when the account does not exist.
    virtual std::optional<std::int64_t> realtimeGeneration(const std::string& playerId) = 0;

    // --- sessions ---
    /// Stores a session and drops the expired ones.
    virtual void addSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt,
                            std::int64_t now) = 0;
    /// The player of a live session.
    virtual std::optional<std::string> sessionPlayer(const std::string& ticketHash, std::int64_t now) = 0;

    // --- user data ---
    /// Every record of a player; empty when the account does not exist.
    virtual std::optional<UserDataMap> userData(const std::string& playerId) = 0;
    /// Sets the records; LimitReached (and nothing written) when the player would pass `maxKeys`.
    virtual StoreResult updateUserData(const std::string& playerId, const std::map<std::string, std::string>& values,
                                       bool isPublic, std::size_t maxKeys, std::int64_t now) = 0;

    // --- friends ---
    virtual std::vector<FriendRecord> friends(const std::string& playerId) = 0;
    /// NotFound when the friend has no account, Conflict when already a friend, LimitReached.
    virtual StoreResult addFriend(const std::string& playerId, const std::string& friendId, std::size_t maxFriends,
                                  std::int64_t now) = 0;
    /// NotFound when not a friend.
    virtual StoreResult removeFriend(const std::string& playerId, const std::string& friendId) = 0;

    // --- password resets ---
    virtual void addPasswordReset(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) = 0;
    virtual void removePasswordReset(const std::string& tokenHash) = 0;
    virtual bool passwordResetValid(const std::string& tokenHash, std::int64_t now) = 0;
    /// Sets the new password of a live reset, then drops every reset and session of that player
    /// and moves its real-time tokens to a new generation (the older ones stop working).
    /// False (nothing changed) when the reset is unknown or expired.
    virtual bool completePasswordReset(const std::string& tokenHash, const std::string& passwordHash,
                                       std::int64_t now) = 0;
};

}  // namespace pool::services::backend
