#pragma once
// The real-time token: issued by the back-end, checked by the room and chat services without
// asking the back-end. Form: "<playerId>.<expiryUnixSeconds>.<base64url(HMAC-SHA256(secret,
// "<playerId>.<expiryUnixSeconds>"))>". Player ids are letters and digits only, so '.' separates.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool::services {

struct RealtimeClaims {
    std::string playerId;
    std::int64_t expiresAt = 0;  // Unix seconds
};

class RealtimeToken {
public:
    /// The secret is the deployment's server secret; it never appears in a token or a log.
    explicit RealtimeToken(std::string secret);

    /// Empty when the player id is not 1..64 letters and digits.
    std::optional<std::string> issue(std::string_view playerId, std::int64_t expiresAt) const;

    /// The claims when the signature is right and `now` is before the expiry.
    std::optional<RealtimeClaims> verify(std::string_view token, std::int64_t now) const;

private:
    std::string sign(std::string_view payload) const;
    std::string secret_;
};

/// True for 1..64 ASCII letters and digits.
bool isValidPlayerId(std::string_view playerId);

}  // namespace pool::services
