#pragma once
// The key one service of a deployment shows another (the room service and the ad stand-in to the
// back-end's economy): derived from the server secret for one purpose, so the secret itself never
// travels and a key of one purpose opens nothing else.

#include <string>
#include <string_view>

namespace pool::services {

/// base64url(HMAC-SHA256(SHA-256(secret), payload)): what signs the deployment's tokens and keys.
std::string secretMac(std::string_view secret, std::string_view payload);

/// base64url(HMAC-SHA256(SHA-256(secret), "service-key." + purpose)).
std::string deriveServiceKey(std::string_view secret, std::string_view purpose);

/// Compares two keys in time that does not depend on where they differ.
bool sameServiceKey(std::string_view expected, std::string_view given);

}  // namespace pool::services
