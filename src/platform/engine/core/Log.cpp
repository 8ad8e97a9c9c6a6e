/*
 * Sets spdlog's global level by name.
 */
#include "Log.h"

namespace pool::log {

bool setLevel(std::string_view name) {
    auto level = spdlog::level::from_str(std::string(name));
    // from_str also answers off for unknown names.
    if (level == spdlog::level::off && name != "off") return false;
    spdlog::set_level(level);
    return true;
}

}  // namespace pool::log
