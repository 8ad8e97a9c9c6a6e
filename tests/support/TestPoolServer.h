#pragma once
// A pool-server started in-process for a test: back-end and social stand-in on ephemeral
// loopback ports, a temporary data folder and database, a manual clock, cheap password hashes.

#include "services/server/PoolServer.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace pool::testing {

inline constexpr const char* kTestTitleId = "7E57";
inline constexpr const char* kTestSecret = "a-test-server-secret-of-some-length";
/// Where a game under test looks for the ad services its server does not run: a privileged port
/// nothing serves, so a pool-server left running on the default ports never shows the test an ad.
inline constexpr const char* kNoAdServiceUrl = "http://127.0.0.1:1";

/// A folder removed with everything in it when the object goes away.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "pool-test") {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The settings every test server starts from: only what a test sets differs.
inline services::ServerConfig testServerConfig(const std::filesystem::path& dataDir) {
    services::ServerConfig config;
    config.services = {"social", "backend"};
    config.ports = {0, 0, 0, 0, 0, 0};
    config.dataDir = dataDir;
    config.titleId = kTestTitleId;
    config.serverSecret = kTestSecret;
    config.logLevel = "warn";
    // Tests only: the cheapest Argon2id libsodium accepts. The default stays interactive.
    config.backend.passwordHash = {1, 8192, 4};
    config.backend.httpThreads = 16;
    return config;
}

class TestPoolServer {
public:
    explicit TestPoolServer(const std::function<void(services::ServerConfig&)>& adjust = {})
        : clock_(std::make_shared<services::ManualServiceClock>()) {
        auto config = testServerConfig(folder_.path());
        if (adjust) adjust(config);
        server_ = std::make_unique<services::PoolServer>(config, clock_);
        server_->start();
    }

    /// Stops every service, as an operator stopping the server; the data stays.
    void stop() {
        const auto& c = server_->config();
        for (const auto& name : c.services) bound_[name] = server_->port(name);
        server_->stop();
    }
    /// After stop(): the same services with the same data on the ports they had. A port the system
    /// lent meanwhile to a client's connection is waited for, up to a few seconds.
    void restart() {
        auto config = server_->config();
        auto portOf = [this](const char* name) { return bound_.count(name) ? bound_.at(name) : std::uint16_t{0}; };
        config.ports = {portOf("backend"), portOf("social"), portOf("rooms"), portOf("chat"), portOf("ads"), portOf("houseads")};
        for (int attempt = 1;; ++attempt) {
            server_ = std::make_unique<services::PoolServer>(config, clock_);
            try {
                server_->start();
                return;
            } catch (const std::runtime_error&) {
                if (attempt == 50) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }

    services::PoolServer& server() { return *server_; }
    services::ManualServiceClock& clock() { return *clock_; }
    const services::ServerConfig& config() const { return server_->config(); }
    std::string backendUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port("backend")); }
    std::string socialUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port("social")); }
    std::string adsUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port("ads")); }
    std::string houseAdsUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port("houseads")); }
    std::filesystem::path outbox() const { return server_->config().mail.outbox; }

private:
    TempFolder folder_{"pool-server-test"};
    std::shared_ptr<services::ManualServiceClock> clock_;
    std::unique_ptr<services::PoolServer> server_;
    std::map<std::string, std::uint16_t> bound_;  // the ports before a stop
};

}  // namespace pool::testing
