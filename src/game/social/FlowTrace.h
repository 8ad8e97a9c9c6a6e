#pragma once
// The --trace lines: one JSON object a line for every step on the way from the start to the menu
// (scene loaded, login kind and result, token received, room service connected and in the lobby,
// chat connected, player data loaded, coins changed). Callers pass only what may be shown: never
// a password, ticket, token or custom id.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace pool::game {

class FlowTrace {
  public:
    using Value = std::variant<std::string, std::int64_t, bool>;
    using Field = std::pair<std::string_view, Value>;

    explicit FlowTrace(std::ostream& out) : out_(out) {}

    /// Writes {"step": step, ...fields} and flushes, so a reader sees each step as it happens.
    void step(std::string_view step, std::initializer_list<Field> fields = {});

  private:
    std::ostream& out_;
};

/// step() on a trace that may be absent.
inline void traceStep(FlowTrace* trace, std::string_view step, std::initializer_list<FlowTrace::Field> fields = {}) {
    if (trace) trace->step(step, fields);
}

}  // namespace pool::game
