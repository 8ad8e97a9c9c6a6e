#pragma once
// Random secrets (session tickets, access tokens, reset tokens) and the digest under which they
// are stored, so that a leaked database holds no usable secret.

#include <string>
#include <string_view>

namespace pool::services {

/// `bytes` random bytes (256 bits by default) as unpadded base64url.
std::string randomToken(std::size_t bytes = 32);

/// `bytes` random bytes as lower-case hexadecimal (twice as many characters).
std::string randomHexToken(std::size_t bytes);

/// SHA-256 of `text` as lower-case hexadecimal.
std::string sha256Hex(std::string_view text);

}  // namespace pool::services
