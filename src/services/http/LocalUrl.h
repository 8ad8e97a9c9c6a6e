#pragma once
// The address at which a service bound on this host is reached from this host.

#include <cstdint>
#include <string>

namespace pool::services::http {

/// http://HOST:PORT, where a bind to every address (0.0.0.0, ::) is reached on loopback and an
/// IPv6 host is bracketed.
inline std::string localUrl(std::string host, std::uint16_t port) {
    if (host == "0.0.0.0") host = "127.0.0.1";
    else if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port);
}

}  // namespace pool::services::http
