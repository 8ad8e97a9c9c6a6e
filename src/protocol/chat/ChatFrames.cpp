/*
 * Checks user ids and channel names by byte length, and user ids also by character, and builds
 * private channel names.
 */
#include "ChatFrames.h"

namespace pool::protocol::chat {

bool isValidUserId(std::string_view userId) {
    if (userId.empty() || userId.size() > kMaxUserIdBytes) return false;
    for (char c : userId) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

bool isValidChannelName(std::string_view channel) {
    return !channel.empty() && channel.size() <= kMaxChannelNameBytes;
}

std::string privateChannelName(std::string_view a, std::string_view b) {
    // Makes the name independent of argument order: ("b2", "a1") and ("a1", "b2") both give
    // "a1:b2".
    if (b < a) std::swap(a, b);
    return std::string(a) + ":" + std::string(b);
}

}  // namespace pool::protocol::chat
