#pragma once
// What a signed-in player reads and writes: the title display name, user data (public reads,
// owner-only writes), the friends list and the real-time token. `caller` is always the player
// of the request's session; an optional `target` names the account a write is meant for, and a
// write for anyone but the caller is refused with 403.

#include "services/backend/BackendStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pool::services {
class RealtimeToken;
class ServiceClock;
}  // namespace pool::services

namespace pool::services::backend {

/// A signed real-time token and when it stops being accepted (Unix seconds).
struct IssuedRealtimeToken {
    std::string token;
    std::int64_t expiresAt = 0;
};

class PlayerRecords {
public:
    PlayerRecords(BackendStore& store, const RealtimeToken& tokens, const ServiceClock& clock,
                  std::int64_t realtimeTokenTtlSeconds);

    void updateDisplayName(const std::string& caller, const std::optional<std::string>& target,
                           const std::string& displayName);

    /// Every record of `playerId`; another player sees only the public ones.
    UserDataMap userData(const std::string& caller, const std::string& playerId);

    /// `permission` is "Public" or "Private".
    void updateUserData(const std::string& caller, const std::optional<std::string>& target,
                        const std::map<std::string, std::string>& values, const std::string& permission);

    /// The caller's friends in the order added; social ids only when asked for.
    std::vector<FriendRecord> friends(const std::string& caller, bool includeSocialIds);

    void addFriend(const std::string& caller, const std::optional<std::string>& target, const std::string& friendId);
    void removeFriend(const std::string& caller, const std::optional<std::string>& target, const std::string& friendId);

    /// A token for the room and chat services, which check it with the same server secret.
    IssuedRealtimeToken realtimeToken(const std::string& caller, const std::string& appId);

private:
    BackendStore& store_;
    const RealtimeToken& tokens_;
    const ServiceClock& clock_;
    std::int64_t tokenTtl_;
};

}  // namespace pool::services::backend
