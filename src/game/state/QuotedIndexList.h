#pragma once
// The stored list format of owned cues and chat packs: each owned index in decimal between two
// apostrophes, entries joined by ";" (for example "'0';'3'"). An index is owned only by an exact
// quoted match, so "'12'" owns neither 1 nor 2.

#include <cstdint>
#include <string_view>

namespace pool::game {

/// Whether `list` holds `index` as "'" + decimal index + "'".
bool quotedIndexListContains(std::string_view list, std::int32_t index);

}  // namespace pool::game
