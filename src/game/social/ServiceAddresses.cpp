/*
 * Turns the deployment settings into service addresses, reusing the settings' own form checks; a
 * host and port that cannot be parsed leaves the default address in place.
 */
#include "game/social/ServiceAddresses.h"

#include "game/state/DeploymentSettings.h"

#include <charconv>

namespace pool::game {

std::optional<HostPort> HostPort::parse(std::string_view text) {
    if (!isHostPortForm(text)) return std::nullopt;
    const auto colon = text.rfind(':');
    // The form check guarantees a colon and a port of 1 to 65535, so the conversion needs no check
    // and the cast to 16 bits loses nothing.
    unsigned port = 0;
    std::from_chars(text.data() + colon + 1, text.data() + text.size(), port);
    return HostPort{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

bool isServiceUrl(std::string_view text) { return isServiceUrlForm(text); }

ServiceAddresses serviceAddressesOf(const DeploymentSettings& deployment) {
    ServiceAddresses addresses;
    addresses.backendUrl = deployment.backendUrl;
    addresses.socialUrl = deployment.socialUrl;
    if (auto rooms = HostPort::parse(deployment.roomsAddress)) addresses.rooms = *rooms;
    if (auto chat = HostPort::parse(deployment.chatAddress)) addresses.chat = *chat;
    return addresses;
}

}  // namespace pool::game
