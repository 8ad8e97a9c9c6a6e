#pragma once
// Every setting of pool-server, with its default. Filled from an optional TOML file, then from
// the command line (ServerCommandLine), then completed by resolveServerDefaults.

#include "services/ads/AdSettings.h"
#include "services/backend/BackendSettings.h"
#include "services/houseads/HouseAdsSettings.h"
#include "services/social/SocialSettings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pool::services {

/// Names accepted by --services, in start order.
inline constexpr const char* kServiceNames[] = {"social", "backend", "rooms", "chat", "ads", "houseads"};

/// The port of every service; 0 picks a free one (tests).
struct ServicePorts {
    std::uint16_t backend = 8080;  // HTTP + JSON
    std::uint16_t social = 8081;   // HTTP + JSON, the social-network stand-in
    std::uint16_t rooms = 5056;    // TCP
    std::uint16_t chat = 5057;     // UDP
    std::uint16_t ads = 8082;      // HTTP + JSON, the ad-network stand-in
    std::uint16_t houseads = 8083; // HTTP, the house-ads server
};

/// The mail outbox and the optional SMTP relay.
struct MailSettings {
    std::filesystem::path outbox;  // empty = <dataDir>/outbox
    std::string smtpUrl;           // e.g. smtp://127.0.0.1:25; empty = outbox only
    std::string from = "Pool <no-reply@pool.invalid>";
};

/// The real-time services: who may connect, the room service's I/O threads and time-outs.
struct RealtimeSettings {
    unsigned roomsThreads = 0;   // 0 = half the cores, at least 2 and at most 8
    std::string roomsAppId;      // empty = any application id
    unsigned roomsSeatGraceSeconds = 30;    // a dropped player's seat waits this long; 0 = not at all
    unsigned roomsReadTimeoutSeconds = 10;  // silence after which a room client counts as gone
    std::string chatAppId;       // empty = any application id
};

struct ServerConfig {
    std::vector<std::string> services{std::begin(kServiceNames), std::end(kServiceNames)};
    std::string bindAddress = "127.0.0.1";
    ServicePorts ports;
    std::filesystem::path dataDir;   // empty = $XDG_DATA_HOME/pool-server
    std::filesystem::path database;  // empty = <dataDir>/pool.sqlite3; or a postgresql:// address
    std::string redis;               // redis://HOST:PORT shared by the nodes; empty = a lone node
    std::string serverSecret;        // empty = the development secret kept in <dataDir>
    std::string titleId;             // empty = the game's development title id (or a generated one)
    bool generateTitleId = false;    // without a title id: one generated once and kept in <dataDir>
    std::string logLevel = "info";
    std::string economyUrl;  // the back-end that books stakes and rewards; empty = this node's own
    std::filesystem::path portsFile;  // when set, the bound ports are written there once serving
    backend::BackendSettings backend;
    social::SocialSettings social;
    MailSettings mail;
    RealtimeSettings realtime;
    ads::AdSettings ads;
    houseads::HouseAdsSettings houseads;

    /// True when --services names this service.
    bool enabled(std::string_view service) const;
};

/// Reads a TOML file over `config` (keys absent from the file keep their value). Throws
/// std::runtime_error naming the file, the key and the problem.
void loadServerConfigFile(const std::filesystem::path& file, ServerConfig& config);

/// Throws std::runtime_error when a setting is out of range (unknown service, bad title id, ...).
void validateServerConfig(const ServerConfig& config);

/// Fills the empty folders from the XDG data folder: dataDir, database, mail outbox.
void resolveServerPaths(ServerConfig& config);

/// The data folder when none is configured: $XDG_DATA_HOME/pool-server, else ~/.local/share/pool-server.
std::filesystem::path defaultDataDir();

/// The room service's I/O threads for the setting (0 = chosen from the cores).
unsigned roomsThreadsFor(unsigned setting);

/// True for 4 upper-case hexadecimal characters.
bool isValidTitleId(std::string_view titleId);

}  // namespace pool::services
