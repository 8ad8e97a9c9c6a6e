/*
 * Computes the keyed MAC behind both service keys and real-time tokens, and compares keys. One
 * secret serves both uses, so their payloads must stay distinguishable.
 */
#include "services/auth/ServiceKey.h"

#include <sodium.h>

#include <stdexcept>

namespace pool::services {

std::string secretMac(std::string_view secret, std::string_view payload) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    unsigned char key[crypto_auth_hmacsha256_KEYBYTES];
    // Any secret length: hash it down to the key size.
    crypto_hash_sha256(key, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key);
    // Wipes the derived key from the stack; `sodium_memzero` is not optimised away as a plain
    // memset could be.
    sodium_memzero(key, sizeof key);
    std::string out(sodium_base64_encoded_len(sizeof mac, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), mac, sizeof mac, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::string deriveServiceKey(std::string_view secret, std::string_view purpose) {
    if (secret.empty()) throw std::invalid_argument("the server secret is empty");
    // The prefix keeps service keys apart from token signatures: a token payload starts with a
    // player id of letters and digits, which can never be "service-key" with its hyphen.
    return secretMac(secret, "service-key." + std::string(purpose));
}

bool sameServiceKey(std::string_view expected, std::string_view given) {
    // An empty expected key matches nothing, not even an empty given one.
    if (expected.empty() || expected.size() != given.size()) return false;
    return sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

}  // namespace pool::services
