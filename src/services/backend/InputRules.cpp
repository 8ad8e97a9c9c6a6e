/*
 * Refuses malformed request fields by throwing, so code after a check can rely on the rule it
 * enforces. Where a field has both a length and a character rule, the length is tested first. Most
 * checks leave the value alone, but normalizeEmail returns a changed one, and callers must go on
 * with that result instead of their input.
 */
#include "services/backend/InputRules.h"

#include "protocol/backend/BackendProtocol.h"
#include "services/backend/ApiError.h"
#include "services/backend/EmailAddress.h"
#include "services/backend/PlayerIds.h"

#include <algorithm>

namespace pool::services::backend {

namespace limit = protocol::backend::limit;

namespace {

// Leaves out the space (0x20) and DEL (0x7f). Bytes of 0x80 and above fail too, whether char is
// signed (they are negative) or unsigned (they are too large).
bool isVisibleAscii(char c) { return c > 0x20 && c < 0x7f; }

bool allVisibleAscii(std::string_view text) { return std::all_of(text.begin(), text.end(), isVisibleAscii); }

// Spelled out instead of calling std::isalnum, whose answer depends on the locale and which is
// undefined for negative char values.
bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Counts bytes, although the message says characters: a two-byte UTF-8 letter uses up two. Both
// bounds are inclusive.
void requireLength(std::string_view field, std::string_view text, std::size_t min, std::size_t max) {
    if (text.size() < min || text.size() > max)
        throw invalidParams("'" + std::string(field) + "' must have " + std::to_string(min) + " to " +
                            std::to_string(max) + " characters");
}

}  // namespace

void requireTitleId(std::string_view configured, std::string_view given) {
    if (given != configured) throw ApiError(400, protocol::backend::error::kInvalidTitleId, "unknown title id");
}

std::string normalizeEmail(std::string_view email) {
    // Bounds the work on oversized input before it is parsed. The raw text may be longer than the
    // limit itself because surrounding blanks are dropped in the normal form.
    if (email.size() > 2 * limit::kEmailMax) throw invalidParams("'email' is not an e-mail address");
    auto normal = emailNormalForm(email);
    if (!normal) throw invalidParams("'email' is not an e-mail address");
    return *normal;
}

void requireCustomId(std::string_view customId) {
    requireLength("customId", customId, 1, limit::kCustomIdMax);
    if (!allVisibleAscii(customId)) throw invalidParams("'customId' must be visible ASCII characters");
}

void requireNewPassword(std::string_view password) {
    requireLength("password", password, limit::kPasswordMin, limit::kPasswordMax);
}

void requireLoginPassword(std::string_view password) { requireLength("password", password, 1, limit::kPasswordMax); }

void requireAccessToken(std::string_view token) {
    requireLength("accessToken", token, 1, limit::kAccessTokenMax);
    if (!allVisibleAscii(token)) throw invalidParams("'accessToken' must be visible ASCII characters");
}

void requireDisplayName(std::string_view name) {
    requireLength("displayName", name, 1, limit::kDisplayNameMax);
    if (!std::all_of(name.begin(), name.end(), isAlnum)) throw invalidParams("'displayName' must be letters and digits");
}

void requirePlayerId(std::string_view field, std::string_view playerId) {
    if (!isPlayerIdFormat(playerId))
        throw invalidParams("'" + std::string(field) + "' must be 16 upper-case hexadecimal characters");
}

void requireUserDataKey(std::string_view key) {
    if (key.empty() || key.size() > limit::kUserDataKeyMax)
        throw invalidParams("user-data keys must have 1 to " + std::to_string(limit::kUserDataKeyMax) + " bytes");
    // The cast matters where char is signed: without it the bytes of UTF-8 letters would be
    // negative, count as below 0x20 and be refused as control characters.
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        throw invalidParams("user-data keys must not contain control characters");
}

void requireUserDataValue(std::string_view key, std::string_view value) {
    if (value.size() > limit::kUserDataValueMax)
        throw invalidParams("the value of '" + std::string(key) + "' exceeds " + std::to_string(limit::kUserDataValueMax) +
                            " bytes");
    // PostgreSQL's text cannot hold a NUL byte: refused on every store, for the same answers.
    if (value.find('\0') != std::string_view::npos)
        throw invalidParams("the value of '" + std::string(key) + "' must not contain a NUL character");
}

void requireAppId(std::string_view appId) {
    requireLength("appId", appId, 1, limit::kAppIdMax);
    if (!allVisibleAscii(appId)) throw invalidParams("'appId' must be visible ASCII characters");
}

}  // namespace pool::services::backend
