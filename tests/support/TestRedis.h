#pragma once
// A Redis server of a test's own: redis-server on a free loopback port, saving nothing, in a
// temporary folder; it ends with the object (or with the test process, should that die first).

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace pool::testing {

class TestRedis {
public:
    /// Starts the server and waits until it answers; throws std::runtime_error (with its log).
    TestRedis();
    ~TestRedis();
    TestRedis(const TestRedis&) = delete;
    TestRedis& operator=(const TestRedis&) = delete;

    /// redis://127.0.0.1:PORT, as pool-server's --redis takes it.
    std::string url() const;

    /// Stops the server, as a crash would: everything it held is gone.
    void stop();
    /// Starts it again, empty, on the same port.
    void start();

private:
    bool startOn(std::uint16_t port);
    std::string log() const;

    std::filesystem::path folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace pool::testing
