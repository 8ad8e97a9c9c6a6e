/*
 * Makes random player ids with libsodium and recognises their format, upper-case digits only.
 */
#include "services/backend/PlayerIds.h"

#include <sodium.h>

#include <algorithm>

namespace pool::services::backend {

std::string newPlayerId() {
    unsigned char raw[8];
    randombytes_buf(raw, sizeof raw);
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char byte : raw) {
        // High half first: the byte 0xA7 becomes "A7", and eight bytes give 16 characters.
        id += kHex[byte >> 4];
        id += kHex[byte & 0xf];
    }
    return id;
}

bool isPlayerIdFormat(std::string_view text) {
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

}  // namespace pool::services::backend
