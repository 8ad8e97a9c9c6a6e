/*
 * Builds one JSON object per step and writes it as a line, with numbers and booleans keeping their
 * JSON types.
 */
#include "game/social/FlowTrace.h"

#include <nlohmann/json.hpp>

namespace pool::game {

void FlowTrace::step(std::string_view step, std::initializer_list<Field> fields) {
    nlohmann::json line = {{"step", step}};
    for (const auto& [name, value] : fields)
        std::visit([&line, name](const auto& v) { line[std::string(name)] = v; }, value);
    out_ << line.dump() << std::endl;
}

}  // namespace pool::game
