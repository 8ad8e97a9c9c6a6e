/*
 * Looks up one room property by key and turns a disconnect cause into text for log lines.
 */
#include "RoomTypes.h"

namespace pool::rooms {

std::optional<PropertyValue> Room::property(const std::string& key) const {
    auto it = properties.find(key);
    // Nothing means the key is absent, which differs from a key that holds a none value.
    if (it == properties.end()) return std::nullopt;
    return it->second;
}

const char* causeName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::ClientDisconnect: return "client disconnect";
        case DisconnectCause::ConnectFailed: return "connect failed";
        case DisconnectCause::AuthenticationFailed: return "authentication failed";
        case DisconnectCause::ServerTimeout: return "server timeout";
        case DisconnectCause::ConnectionLost: return "connection lost";
        case DisconnectCause::ProtocolError: return "protocol error";
        case DisconnectCause::LimitExceeded: return "limit exceeded";
        case DisconnectCause::BackgroundTimeout: return "background timeout";
        case DisconnectCause::ServerShutdown: return "server shutdown";
        case DisconnectCause::ServerFull: return "server full";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn about a
    // cause missing above.
    return "unknown";
}

}  // namespace pool::rooms
