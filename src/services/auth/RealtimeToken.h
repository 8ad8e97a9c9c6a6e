#pragma once
// The real-time token: issued by the back-end, checked by the room and chat services without
// asking the back-end. Form: "<playerId>.<app>.<generation>.<expiry>.<mac>", where <app> is the
// application id in base64url, <generation> the account's token generation (a password reset
// moves it on, which ends every token signed before), <expiry> Unix seconds and <mac>
// base64url(HMAC-SHA256(SHA-256(secret), everything before the last '.')). Player ids are
// letters and digits only, so '.' separates.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pool::services {

struct RealtimeClaims {
    std::string playerId;
    std::string appId;
    std::int64_t generation = 0;
    std::int64_t expiresAt = 0;  // Unix seconds
};

/// Where a verifier learns each account's current token generation (the back-end's store).
class TokenGenerations {
public:
    virtual ~TokenGenerations() = default;
    /// The account's current generation; empty when there is no such account (counted as 0).
    virtual std::optional<std::int64_t> generation(const std::string& playerId) const = 0;
};

class RealtimeToken {
public:
    /// The secret is the deployment's server secret; it never appears in a token or a log.
    /// Without `generations`, every token counts as of generation 0 (tests of a lone service).
    explicit RealtimeToken(std::string secret, std::shared_ptr<const TokenGenerations> generations = nullptr);

    /// Empty when the player id is not 1..64 letters and digits or the application id is empty.
    std::optional<std::string> issue(std::string_view playerId, std::string_view appId, std::int64_t generation,
                                     std::int64_t expiresAt) const;

    /// The claims when the signature is right, the token was issued for `appId`, `now` is before
    /// its expiry and its generation is the account's current one.
    std::optional<RealtimeClaims> verify(std::string_view token, std::string_view appId, std::int64_t now) const;

private:
    std::optional<RealtimeClaims> readSigned(std::string_view token) const;
    bool currentGeneration(const RealtimeClaims& claims) const;
    std::string sign(std::string_view payload) const;
    std::string secret_;
    std::shared_ptr<const TokenGenerations> generations_;
};

/// True for 1..64 ASCII letters and digits.
bool isValidPlayerId(std::string_view playerId);

}  // namespace pool::services
