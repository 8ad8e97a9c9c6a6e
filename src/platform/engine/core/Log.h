#pragma once
// The engine's log: spdlog behind a few functions. Secrets (passwords, tokens, tickets, guest ids)
// are wrapped in Secret, which always formats as "***", so a log line cannot leak them by accident.

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace pool::log {

/// A value that must never reach a log line. Formats as "***".
class Secret {
public:
    explicit Secret(std::string value) : value_(std::move(value)) {}
    const std::string& reveal() const { return value_; }

private:
    std::string value_;
};

/// Sets the level from a name ("trace", "debug", "info", "warn", "error", "off"); false if unknown.
bool setLevel(std::string_view name);

template <typename... Args>
void debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::debug(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::error(fmt, std::forward<Args>(args)...);
}

}  // namespace pool::log

template <>
struct fmt::formatter<pool::log::Secret> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(const pool::log::Secret&, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format("***", ctx);
    }
};
