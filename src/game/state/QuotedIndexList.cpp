/*
 * Searches the stored text for the quoted index, so entry order and separators play no part.
 */
#include "game/state/QuotedIndexList.h"

#include <string>

namespace pool::game {

bool quotedIndexListContains(std::string_view list, std::int32_t index) {
    const std::string quoted = "'" + std::to_string(index) + "'";
    return list.find(quoted) != std::string_view::npos;
}

}  // namespace pool::game
