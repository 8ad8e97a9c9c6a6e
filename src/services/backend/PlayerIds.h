#pragma once
// Player ids: 16 upper-case hexadecimal characters (64 random bits). They double as the room
// player name, the chat user id and the display name, so they stay letters and digits.

#include <string>
#include <string_view>

namespace pool::services::backend {

/// A new random player id.
std::string newPlayerId();

/// True for 16 upper-case hexadecimal characters.
bool isPlayerIdFormat(std::string_view text);

}  // namespace pool::services::backend
