#include "game/state/QuotedIndexList.h"

#include <string>

namespace pool::game {

bool quotedIndexListContains(std::string_view list, std::int32_t index) {
    // Built up in steps: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + string.
    std::string quoted = "'";
    quoted.append(std::to_string(index)).push_back('\'');
    return list.find(quoted) != std::string_view::npos;
}

}  // namespace pool::game
