#pragma once
// What the back-end accepts in each field. Every check throws ApiError 400 naming the field and
// the rule, before anything is read or written.

#include <string>
#include <string_view>

namespace pool::services::backend {

/// The request's title id must be this server's.
void requireTitleId(std::string_view configured, std::string_view given);

/// An e-mail address in its normal form (emailNormalForm); 400 when it is not an address.
std::string normalizeEmail(std::string_view email);

/// A custom (guest) id: 1..100 visible ASCII characters.
void requireCustomId(std::string_view customId);

/// A password for a new account or a reset: 6..128 bytes.
void requireNewPassword(std::string_view password);

/// A password at login: 1..128 bytes (a shorter stored one cannot exist).
void requireLoginPassword(std::string_view password);

/// A social-network access token: 1..512 visible ASCII characters.
void requireAccessToken(std::string_view token);

/// A title display name: 1..32 letters and digits.
void requireDisplayName(std::string_view name);

/// A player id: 16 upper-case hexadecimal characters. `field` names it in the error.
void requirePlayerId(std::string_view field, std::string_view playerId);

/// A user-data key: 1..64 bytes without control characters.
void requireUserDataKey(std::string_view key);

/// A user-data value: at most 4096 bytes.
void requireUserDataValue(std::string_view key, std::string_view value);

/// A real-time application id: 1..64 visible ASCII characters.
void requireAppId(std::string_view appId);

}  // namespace pool::services::backend
