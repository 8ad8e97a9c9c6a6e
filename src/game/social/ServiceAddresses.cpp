#include "game/social/ServiceAddresses.h"

#include <charconv>

namespace pool::game {

std::optional<HostPort> HostPort::parse(std::string_view text) {
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    if (host.find_first_of(" \t/:") != std::string_view::npos) return std::nullopt;
    unsigned port = 0;
    auto digits = text.substr(colon + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
    return HostPort{std::string(host), static_cast<std::uint16_t>(port)};
}

bool isServiceUrl(std::string_view text) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!text.starts_with(scheme)) continue;
        std::string_view rest = text.substr(scheme.size());
        return !rest.empty() && rest.front() != '/' && rest.find_first_of(" \t\r\n") == std::string_view::npos;
    }
    return false;
}

}  // namespace pool::game
