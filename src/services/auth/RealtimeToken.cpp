/*
 * Issues five-part tokens and turns them back into claims. Issuing and checking both take their
 * MAC from `sign`, over the text before the last dot, so the two sides agree only while they build
 * and cut that text alike. `verify` lets `readSigned` settle form and signature first, and only
 * then compares application, expiry and generation, so the claims it judges are known to be
 * signed. After construction an object holds just the secret and the optional generation source.
 */
#include "RealtimeToken.h"

#include "services/auth/ServiceKey.h"

#include <sodium.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace pool::services {

namespace {

constexpr std::size_t kAppIdMax = 64;
// Leaves ample room for the longest token `issue` can make: 64 (player id) + 86 (64 bytes in
// base64url) + 20 + 20 (two signed 64-bit numbers) + 43 (MAC) + 4 dots = 237 characters.
constexpr std::size_t kTokenMax = 512;

std::string base64url(const unsigned char* data, std::size_t size) {
    // The length libsodium reports includes the terminating NUL, which the resize cuts off again:
    // 3 bytes need 5 characters here and leave 4.
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::string> fromBase64url(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    // Decoded bytes never outnumber the characters, so a buffer of the text's size is enough. With
    // no end pointer given, libsodium fails on trailing characters instead of stopping at them.
    if (text.empty() || sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                                          text.size(), nullptr, &length, nullptr,
                                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character that does not fit, so the end must be compared
    // too: "12x" parses as 12 but is refused. A value beyond 64 bits sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

bool isValidPlayerId(std::string_view playerId) {
    if (playerId.empty() || playerId.size() > 64) return false;
    for (char c : playerId) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

RealtimeToken::RealtimeToken(std::string secret, std::shared_ptr<const TokenGenerations> generations)
    : secret_(std::move(secret)), generations_(std::move(generations)) {
    // A negative result alone is a failure; libsodium returns 1 when it was already initialised.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    if (secret_.empty()) throw std::invalid_argument("the real-time token secret is empty");
}

std::string RealtimeToken::sign(std::string_view payload) const { return secretMac(secret_, payload); }

std::optional<std::string> RealtimeToken::issue(std::string_view playerId, std::string_view appId,
                                                std::int64_t generation, std::int64_t expiresAt) const {
    // An application id over 64 bytes is refused like an empty one, which keeps the token under
    // the limit that `readSigned` sets.
    if (!isValidPlayerId(playerId) || appId.empty() || appId.size() > kAppIdMax) return std::nullopt;
    std::string payload = std::string(playerId) + "." +
                          base64url(reinterpret_cast<const unsigned char*>(appId.data()), appId.size()) + "." +
                          std::to_string(generation) + "." + std::to_string(expiresAt);
    return payload + "." + sign(payload);
}

std::optional<RealtimeClaims> RealtimeToken::verify(std::string_view token, std::string_view appId,
                                                    std::int64_t now) const {
    auto claims = readSigned(token);
    // The expiry second itself is already too late: with an expiry of 1000, 999 passes and 1000
    // does not.
    if (!claims || claims->appId != appId || now >= claims->expiresAt) return std::nullopt;
    if (!currentGeneration(*claims)) return std::nullopt;
    return claims;
}

std::optional<RealtimeClaims> RealtimeToken::readSigned(std::string_view token) const {
    if (token.size() > kTokenMax) return std::nullopt;
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        auto dot = token.find('.', start);
        // For the last part `dot` is npos and the count becomes huge; `substr` clamps it to the
        // end of the token. Adjacent dots give an empty part, which the checks below refuse.
        parts.push_back(token.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 5) return std::nullopt;
    auto appId = fromBase64url(parts[1]);
    auto generation = parseInt64(parts[2]);
    auto expiresAt = parseInt64(parts[3]);
    if (!isValidPlayerId(parts[0]) || !appId || !generation || !expiresAt) return std::nullopt;

    // Five parts guarantee a last dot. The MAC covers the text as received, not a re-encoding of
    // the parsed values.
    std::string expected = sign(token.substr(0, token.rfind('.')));
    std::string_view mac = parts[4];
    // Sizes are compared first because `sodium_memcmp` reads the same number of bytes from both
    // sides.
    if (expected.size() != mac.size() || sodium_memcmp(expected.data(), mac.data(), mac.size()) != 0)
        return std::nullopt;
    return RealtimeClaims{std::string(parts[0]), std::move(*appId), *generation, *expiresAt};
}

bool RealtimeToken::currentGeneration(const RealtimeClaims& claims) const {
    // An account the store does not know (a service beside another database) is at 0.
    std::int64_t current = generations_ ? generations_->generation(claims.playerId).value_or(0) : 0;
    // Equality, not "at least": when the account is at 2, tokens of generation 1 and of generation
    // 3 both fail.
    return claims.generation == current;
}

}  // namespace pool::services
