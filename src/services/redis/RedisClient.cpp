/*
 * Sends commands to a Redis server over one blocking hiredis connection and returns their integer
 * answers. The constructor only parses the address; the connection is opened by the first command
 * and kept for later ones. script builds an argument list and passes it to integer, which holds
 * the mutex for the whole exchange, so concurrent callers wait for each other.
 */
#include "services/redis/RedisClient.h"

#include <hiredis.h>

#include <charconv>

namespace pool::services::redis {

namespace {

timeval toTimeval(std::chrono::milliseconds timeout) {
    // 1500 ms becomes 1 second and 500000 microseconds.
    return {static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
}

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};

}  // namespace

RedisClient::RedisClient(std::string_view url, std::chrono::milliseconds timeout) : timeout_(timeout) {
    constexpr std::string_view scheme = "redis://";
    auto invalid = [&] { return std::invalid_argument("the Redis address must be redis://HOST:PORT"); };
    if (!url.starts_with(scheme)) throw invalid();
    std::string_view rest = url.substr(scheme.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
    auto colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) throw invalid();
    host_ = std::string(rest.substr(0, colon));
    auto port = rest.substr(colon + 1);
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), port_);
    // The whole text must be a number in 1..65535, so an empty port, "6379x" and "70000" are all
    // refused.
    if (ec != std::errc() || end != port.data() + port.size() || port_ <= 0 || port_ > 65535) throw invalid();
}

RedisClient::~RedisClient() { disconnect(); }

void RedisClient::connect() {
    if (context_) return;
    context_ = redisConnectWithTimeout(host_.c_str(), port_, toTimeval(timeout_));
    if (!context_ || context_->err) {
        // The reason is copied out before disconnect frees the context that holds it.
        std::string why = context_ ? context_->errstr : "out of memory";
        disconnect();
        throw RedisError("cannot reach Redis at " + address() + ": " + why);
    }
    // The timeout given at connecting covers only that step; this one bounds the commands that
    // follow.
    redisSetTimeout(context_, toTimeval(timeout_));
}

void RedisClient::disconnect() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

std::int64_t RedisClient::integer(const std::vector<std::string>& args) {
    std::lock_guard lock(mutex_);
    // The pointers refer to the caller's strings, and the explicit lengths let an argument hold
    // any bytes, zeros included.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    // One more try on a new connection: the server may have restarted since the last call.
    for (int attempt = 0;; ++attempt) {
        connect();
        std::unique_ptr<redisReply, ReplyDeleter> reply(static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
        // A null reply means the context is broken and hiredis cannot use it again, so it is freed
        // before the second try. An error reply is different: the server answered, so the
        // connection is kept and nothing is repeated.
        if (!reply) {
            std::string why = context_->errstr;
            disconnect();
            if (attempt == 0) continue;
            throw RedisError("Redis at " + address() + " did not answer: " + why);
        }
        if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
        if (reply->type == REDIS_REPLY_ERROR) throw RedisError("Redis refused a command: " + std::string(reply->str, reply->len));
        throw RedisError("Redis answered a command with something else than an integer");
    }
}

std::int64_t RedisClient::script(std::string_view lua, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& args) {
    // EVAL needs the number of keys to tell them from the arguments: one key k with arguments 5
    // and 60 is sent as EVAL, the script, 1, k, 5, 60.
    std::vector<std::string> command = {"EVAL", std::string(lua), std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    return integer(command);
}

}  // namespace pool::services::redis
