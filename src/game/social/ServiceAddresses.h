#pragma once
// Where the game finds its services: the back-end and the social network by URL, the room and
// chat services by host and port. The defaults are the loopback ports pool-server uses by default;
// the deployment settings and the command line may move each one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool::game {

/// A host and a port, read from "HOST:PORT".
struct HostPort {
    std::string host;
    std::uint16_t port = 0;
    /// "HOST:PORT" with a port of 1 to 65535; nothing for anything else.
    static std::optional<HostPort> parse(std::string_view text);
    std::string text() const { return host + ":" + std::to_string(port); }
};

struct ServiceAddresses {
    std::string backendUrl = "http://127.0.0.1:8080";
    std::string socialUrl = "http://127.0.0.1:8081";
    HostPort rooms{"127.0.0.1", 5056};
    HostPort chat{"127.0.0.1", 5057};
    std::string adsUrl = "http://127.0.0.1:8082";       // the ad network
    std::string houseAdsUrl = "http://127.0.0.1:8083";  // the house-ads server
};

/// Whether the text is an http or https URL with a host (what the back-end and social URLs must be).
bool isServiceUrl(std::string_view text);

struct DeploymentSettings;
/// The addresses a deployment names (their form is checked when it is read).
ServiceAddresses serviceAddressesOf(const DeploymentSettings& deployment);

}  // namespace pool::game
