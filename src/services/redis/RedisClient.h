#pragma once
// A client of the Redis server that several pool-server nodes share for what may be rebuilt
// (throttle counters): one connection, used by one call at a time, made again after a failure.
// Values only travel as separate arguments, never spliced into a command text.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace pool::services::redis {

/// The server cannot be reached, or it refused the command; the message names no value.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RedisClient {
public:
    /// `url` is redis://HOST:PORT; std::invalid_argument otherwise. Connects on first use; a call
    /// waits at most `timeout` for the server.
    explicit RedisClient(std::string_view url, std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    /// Runs a command whose answer is an integer (a script's result, a count).
    std::int64_t integer(const std::vector<std::string>& args);
    /// Runs a Lua script with its keys and arguments; its integer answer.
    std::int64_t script(std::string_view lua, const std::vector<std::string>& keys, const std::vector<std::string>& args);

    /// HOST:PORT, for messages.
    std::string address() const { return host_ + ":" + std::to_string(port_); }

private:
    void connect();
    void disconnect();

    std::string host_;
    int port_ = 0;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    redisContext* context_ = nullptr;
};

}  // namespace pool::services::redis
