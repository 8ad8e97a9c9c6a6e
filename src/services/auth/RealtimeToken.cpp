#include "RealtimeToken.h"

#include <sodium.h>

#include <charconv>
#include <stdexcept>

namespace pool::services {

namespace {

std::string base64url(const unsigned char* data, std::size_t size) {
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

RealtimeToken::RealtimeToken(std::string secret) : secret_(std::move(secret)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    if (secret_.empty()) throw std::invalid_argument("the real-time token secret is empty");
}

std::string RealtimeToken::sign(std::string_view payload) const {
    unsigned char key[crypto_auth_hmacsha256_KEYBYTES];
    // Any secret length: hash it down to the key size.
    crypto_hash_sha256(key, reinterpret_cast<const unsigned char*>(secret_.data()), secret_.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key);
    sodium_memzero(key, sizeof key);
    return base64url(mac, sizeof mac);
}

std::optional<std::string> RealtimeToken::issue(std::string_view playerId, std::int64_t expiresAt) const {
    if (!isValidPlayerId(playerId)) return std::nullopt;
    std::string payload = std::string(playerId) + "." + std::to_string(expiresAt);
    return payload + "." + sign(payload);
}

std::optional<RealtimeClaims> RealtimeToken::verify(std::string_view token, std::int64_t now) const {
    if (token.size() > 256) return std::nullopt;
    auto firstDot = token.find('.');
    auto lastDot = token.rfind('.');
    if (firstDot == std::string_view::npos || firstDot == lastDot) return std::nullopt;
    std::string_view playerId = token.substr(0, firstDot);
    std::string_view expiry = token.substr(firstDot + 1, lastDot - firstDot - 1);
    std::string_view mac = token.substr(lastDot + 1);
    auto expiresAt = parseInt64(expiry);
    if (!isValidPlayerId(playerId) || !expiresAt) return std::nullopt;

    std::string expected = sign(token.substr(0, lastDot));
    if (expected.size() != mac.size() || sodium_memcmp(expected.data(), mac.data(), mac.size()) != 0)
        return std::nullopt;
    if (now >= *expiresAt) return std::nullopt;
    return RealtimeClaims{std::string(playerId), *expiresAt};
}

}  // namespace pool::services
