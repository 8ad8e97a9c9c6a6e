#pragma once
// A PostgreSQL server of a test's own, from Debian's server binaries: initdb into a temporary
// folder, pg_ctl on a free loopback port with its socket in that folder, stopped and removed
// with the object. As root, the server runs as the `postgres` system user (it refuses root).

#include <cstdint>
#include <filesystem>
#include <string>

namespace pool::testing {

class TestPostgres {
public:
    struct Options {
        /// Every commit on disk, as in production: for benchmarks. Tests skip the disk syncs.
        bool durable = false;
    };

    /// Starts the server; throws std::runtime_error naming what failed (with its log).
    TestPostgres();
    explicit TestPostgres(Options options);
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    /// A new empty database on this server, as the address pool-server takes.
    std::string createDatabase();
    /// The address of a database on this server.
    std::string url(const std::string& database) const;
    std::uint16_t port() const { return port_; }

    /// Stops the server at once, as a crash would (the data stays).
    void stop();
    /// Starts it again on the same port after stop().
    void start();

private:
    void initialise();
    bool startOn(std::uint16_t port);
    std::string serverLog() const;

    Options options_;
    std::filesystem::path folder_;
    std::filesystem::path binaries_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace pool::testing
