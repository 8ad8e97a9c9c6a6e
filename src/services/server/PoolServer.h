#pragma once
// pool-server's composition: starts the services that the configuration enables, in a fixed
// order, exposes their bound ports and stops them in reverse order.
//
// Plugging in a service (a class implementing Service): one entry in the factory table of
// PoolServer.cpp, e.g.
//   {"rooms", [](ServiceContext& c) -> std::unique_ptr<Service> {
//        return std::make_unique<rooms::RoomService>(c.config.bindAddress, c.config.ports.rooms,
//                                                    c.config.serverSecret); }},
// "rooms" and "chat" are already in kServiceNames (ServerConfig.h) and their ports in ServicePorts;
// c.config.serverSecret is the secret that checks the real-time tokens.

#include "services/server/Service.h"
#include "services/server/ServerConfig.h"
#include "services/storage/ServiceClock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pool::services {

namespace storage {
class ServerDatabase;
}

/// What a service factory gets: the resolved configuration (paths, secret and title id filled),
/// the shared clock and database, and the ports of the services started before it.
class ServiceContext {
public:
    ServiceContext(const ServerConfig& config, const ServiceClock& clock,
                   std::function<storage::ServerDatabase&()> database,
                   std::function<std::uint16_t(std::string_view)> portOf)
        : config(config), clock(clock), database_(std::move(database)), portOf_(std::move(portOf)) {}

    const ServerConfig& config;
    const ServiceClock& clock;

    /// The server's database (SQLite or PostgreSQL), opened on first use.
    storage::ServerDatabase& database() const { return database_(); }

    /// The bound port of a service started earlier; 0 when it is not running.
    std::uint16_t portOf(std::string_view service) const { return portOf_(service); }

private:
    std::function<storage::ServerDatabase&()> database_;
    std::function<std::uint16_t(std::string_view)> portOf_;
};

/// Builds one service from the context.
using ServiceFactory = std::function<std::unique_ptr<Service>(ServiceContext&)>;

class PoolServer {
public:
    /// `clock` may be null: the wall clock is used. Tests pass a manual clock.
    explicit PoolServer(ServerConfig config, std::shared_ptr<const ServiceClock> clock = nullptr);
    ~PoolServer();
    PoolServer(const PoolServer&) = delete;
    PoolServer& operator=(const PoolServer&) = delete;

    /// Resolves the defaults (folders, development secret and title id), then starts every
    /// enabled service. Throws std::runtime_error, with the services already started stopped again.
    void start();

    /// Stops every service, the last started first. Safe to call twice.
    void stop();

    /// The bound port of a running service; 0 when it is not running.
    std::uint16_t port(std::string_view service) const;

    /// The configuration after start() resolved its defaults.
    const ServerConfig& config() const { return config_; }

private:
    storage::ServerDatabase& database();
    void writePortsFile() const;

    ServerConfig config_;
    std::shared_ptr<const ServiceClock> clock_;
    std::unique_ptr<storage::ServerDatabase> database_;
    std::vector<std::unique_ptr<Service>> running_;
};

}  // namespace pool::services
