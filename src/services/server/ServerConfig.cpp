/*
 * Turns a TOML file into a ServerConfig, checks the finished settings and fills in default paths.
 * loadServerConfigFile parses the file and hands the root table to readRoot, which passes
 * sub-tables to one read function per section. Those functions share TableReader, which checks
 * type and range before it writes to the config, so a key missing from the file leaves the
 * existing value alone. validateServerConfig then covers rules that must hold wherever a value
 * came from. resolveServerPaths replaces paths that are still empty, so it has to run after the
 * file and the flags have been applied.
 */
#include "services/server/ServerConfig.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

namespace pool::services {

namespace {

// Reads typed values out of one TOML table and refuses keys it does not know, so that a typo in
// the file is an error instead of a silently ignored setting.
class TableReader {
public:
    // The prefix is the dotted path of the table, with its trailing dot, and is used only in
    // messages: "ports." and the key "chat" are reported as 'ports.chat'.
    TableReader(const toml::table& table, std::string prefix) : table_(table), prefix_(std::move(prefix)) {}

    /// Call last: throws on a key that no reader asked for.
    void rejectUnknownKeys() const {
        // Compares the table with the names collected by find(), so a key read after this call
        // would already have been reported as unknown.
        for (const auto& [key, node] : table_) {
            if (!known_.contains(std::string(key.str())))
                throw std::runtime_error("unknown setting '" + prefix_ + std::string(key.str()) + "'");
        }
    }

    void text(std::string_view key, std::string& out) {
        if (const auto* node = find(key)) out = typed<std::string>(*node, key, "a string");
    }
    void path(std::string_view key, std::filesystem::path& out) {
        if (const auto* node = find(key)) out = typed<std::string>(*node, key, "a string");
    }
    // The range is checked on the 64-bit value before the cast, so a large number is refused
    // instead of wrapping. The caller must pass bounds that fit Int: 70000 for a port fails
    // against 65535 and never becomes 4464.
    template <typename Int>
    void integer(std::string_view key, Int& out, std::int64_t min, std::int64_t max) {
        const auto* node = find(key);
        if (!node) return;
        auto value = typed<std::int64_t>(*node, key, "an integer");
        if (value < min || value > max)
            throw std::runtime_error("setting '" + name(key) + "' must be between " + std::to_string(min) + " and " +
                                     std::to_string(max));
        out = static_cast<Int>(value);
    }
    void flag(std::string_view key, bool& out) {
        const auto* node = find(key);
        if (!node) return;
        if (!node->is_boolean()) throw std::runtime_error("setting '" + name(key) + "' must be true or false");
        out = *node->value<bool>();
    }
    // Integers count as numbers here, so a rate written as 1 is accepted as 1.0.
    void fraction(std::string_view key, double& out) {
        const auto* node = find(key);
        if (!node) return;
        if (!node->is_number()) throw std::runtime_error("setting '" + name(key) + "' must be a number");
        double value = *node->value<double>();
        // Written as a negated range test because TOML allows nan, and every comparison with nan
        // is false. Testing for value < 0 or value > 1 would let it through.
        if (!(value >= 0.0 && value <= 1.0))
            throw std::runtime_error("setting '" + name(key) + "' must be between 0 and 1");
        out = value;
    }
    // Zero is allowed because it asks for a free port.
    void port(std::string_view key, std::uint16_t& out) { integer(key, out, 0, 65535); }
    void textList(std::string_view key, std::vector<std::string>& out) {
        const auto* node = find(key);
        if (!node) return;
        const auto* array = node->as_array();
        if (!array) throw std::runtime_error("setting '" + name(key) + "' must be a list of strings");
        // The list in the file replaces the default list and is not appended to it. An empty array
        // therefore leaves an empty list, which for the services is refused later by
        // validateServerConfig.
        out.clear();
        for (const auto& item : *array) {
            auto value = item.value<std::string>();
            if (!value) throw std::runtime_error("setting '" + name(key) + "' must be a list of strings");
            out.push_back(*value);
        }
    }
    // The bounds are inclusive and apply to the items, not to the length of the list; an empty
    // array is accepted and empties the setting.
    void integerList(std::string_view key, std::vector<int>& out, int min, int max) {
        const auto* node = find(key);
        if (!node) return;
        const auto* array = node->as_array();
        // Builds the exception without throwing it, so that a value that is no array and a bad
        // item give the same message.
        auto wrong = [&] {
            return std::runtime_error("setting '" + name(key) + "' must be a list of whole numbers from " +
                                      std::to_string(min) + " to " + std::to_string(max));
        };
        if (!array) throw wrong();
        out.clear();
        for (const auto& item : *array) {
            auto value = item.value<std::int64_t>();
            // is_integer is needed besides value(), which also converts other types when nothing
            // is lost: 3.0 would otherwise pass as 3.
            if (!item.is_integer() || !value || *value < min || *value > max) throw wrong();
            out.push_back(static_cast<int>(*value));
        }
    }
    /// The sub-table `key`, or nullptr when absent.
    const toml::table* table(std::string_view key) {
        // Going through find() also marks the sub-table's name as known. Its own keys are checked
        // by the reader made for that sub-table.
        const auto* node = find(key);
        if (!node) return nullptr;
        if (!node->is_table()) throw std::runtime_error("setting '" + name(key) + "' must be a table");
        return node->as_table();
    }

private:
    // Records the key even when the table lacks it, since rejectUnknownKeys needs the names that
    // may occur. Every reading method must look its key up here, or a valid setting would be
    // rejected.
    const toml::node* find(std::string_view key) {
        known_.insert(std::string(key));
        return table_.get(key);
    }
    // T is std::string or an integer type, as anything but a string takes the integer branch. The
    // strict type test comes first because value() converts between kinds of number; it also
    // guarantees that the optional dereferenced at the end holds a value.
    template <typename T>
    T typed(const toml::node& node, std::string_view key, const char* what) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!node.is_string()) throw std::runtime_error("setting '" + name(key) + "' must be " + what);
        } else {
            if (!node.is_integer()) throw std::runtime_error("setting '" + name(key) + "' must be " + what);
        }
        return *node.value<T>();
    }
    std::string name(std::string_view key) const { return prefix_ + std::string(key); }

    // A reference, not a copy: the parsed table must outlive the reader.
    const toml::table& table_;
    std::string prefix_;
    std::set<std::string> known_;
};

// The 32-bit maximum held in 64 bits, to match the bounds parameters of TableReader::integer.
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

void readPorts(const toml::table& table, ServicePorts& ports) {
    TableReader r(table, "ports.");
    r.port("backend", ports.backend);
    r.port("social", ports.social);
    r.port("rooms", ports.rooms);
    r.port("chat", ports.chat);
    r.port("ads", ports.ads);
    r.port("houseads", ports.houseads);
    r.rejectUnknownKeys();
}

void readThrottle(const toml::table& table, backend::ThrottleSettings& t) {
    TableReader r(table, "backend.throttle.");
    r.integer("login_failures_per_account", t.loginFailuresPerAccount, 1, kMaxInt);
    r.integer("login_failures_per_address", t.loginFailuresPerAddress, 1, kMaxInt);
    r.integer("login_window_seconds", t.loginWindowSeconds, 1, kMaxInt);
    r.integer("recovery_per_email", t.recoveryPerEmail, 1, kMaxInt);
    r.integer("recovery_per_address", t.recoveryPerAddress, 1, kMaxInt);
    r.integer("recovery_window_seconds", t.recoveryWindowSeconds, 1, kMaxInt);
    r.rejectUnknownKeys();
}

void readPasswordHash(const toml::table& table, PasswordHashSettings& p) {
    TableReader r(table, "backend.password_hash.");
    r.integer("ops_limit", p.opsLimit, 1, 64);
    // The upper bound is 4 GiB, 4294967296 bytes. The shift is done in 64 bits because the result
    // does not fit a 32-bit int.
    r.integer("mem_limit_bytes", p.memLimitBytes, 8192, std::int64_t{4} << 30);
    r.integer("concurrency", p.concurrency, 0, 64);
    r.integer("max_waiting", p.maxWaiting, 1, 4096);
    r.rejectUnknownKeys();
}

void readBackend(const toml::table& table, backend::BackendSettings& b) {
    TableReader r(table, "backend.");
    r.text("public_url", b.publicUrl);
    r.integer("session_ttl_seconds", b.sessionTtlSeconds, 60, kMaxInt);
    r.integer("realtime_token_ttl_seconds", b.realtimeTokenTtlSeconds, 60, kMaxInt);
    r.integer("password_reset_ttl_seconds", b.passwordResetTtlSeconds, 60, kMaxInt);
    r.integer("http_threads", b.httpThreads, 2, 1024);
    r.integer("http_request_timeout_ms", b.httpRequestTimeoutMs, 100, 600'000);
    r.integer("http_idle_timeout_ms", b.httpIdleTimeoutMs, 100, 3'600'000);
    // Nested tables must be fetched before rejectUnknownKeys, otherwise their names would count as
    // unknown settings.
    if (const auto* t = r.table("password_hash")) readPasswordHash(*t, b.passwordHash);
    if (const auto* t = r.table("throttle")) readThrottle(*t, b.throttle);
    r.rejectUnknownKeys();
}

void readSocial(const toml::table& table, social::SocialSettings& s) {
    TableReader r(table, "social.");
    r.text("public_url", s.publicUrl);
    r.text("url", s.url);
    r.text("app_secret", s.appSecret);
    r.integer("access_token_ttl_seconds", s.accessTokenTtlSeconds, 60, kMaxInt);
    r.flag("share_post_ids", s.sharePostIds);
    r.integer("dialog_ttl_seconds", s.dialogTtlSeconds, 10, kMaxInt);
    r.rejectUnknownKeys();
}

void readMail(const toml::table& table, MailSettings& m) {
    TableReader r(table, "mail.");
    r.path("outbox", m.outbox);
    r.text("smtp_url", m.smtpUrl);
    r.text("from", m.from);
    r.rejectUnknownKeys();
}

void readRealtime(const toml::table& table, RealtimeSettings& rt) {
    TableReader r(table, "realtime.");
    r.integer("rooms_threads", rt.roomsThreads, 0, 64);
    r.text("rooms_app_id", rt.roomsAppId);
    r.integer("rooms_seat_grace_seconds", rt.roomsSeatGraceSeconds, 0, 600);
    r.integer("rooms_read_timeout_seconds", rt.roomsReadTimeoutSeconds, 1, 600);
    r.text("chat_app_id", rt.chatAppId);
    r.rejectUnknownKeys();
}

void readAds(const toml::table& table, ads::AdSettings& a) {
    TableReader r(table, "ads.");
    r.fraction("fill_rate", a.fillRate);
    r.fraction("failure_rate", a.failureRate);
    r.integer("close_after_seconds", a.closeAfterSeconds, 0, 60);
    r.integer("video_seconds", a.videoSeconds, 1, 120);
    r.integer("reward_amount", a.rewardAmount, 0, 1000000);
    r.text("public_url", a.publicUrl);
    // -1 lies outside the accepted range and so means that the file has no seed; a.seed is then
    // left as it was. A 64-bit variable is needed to hold both -1 and the largest 32-bit seed, and
    // 0 remains a usable seed.
    std::int64_t seed = -1;
    r.integer("seed", seed, 0, std::numeric_limits<std::uint32_t>::max());
    if (seed >= 0) a.seed = static_cast<std::uint32_t>(seed);
    r.rejectUnknownKeys();
}

void readHouseAds(const toml::table& table, houseads::HouseAdsSettings& h) {
    TableReader r(table, "houseads.");
    r.text("store_app_id", h.storeAppId);
    r.text("app_name", h.appName);
    r.integerList("schedule", h.schedule, 1, 1000000);
    r.rejectUnknownKeys();
}

void readRoot(const toml::table& table, ServerConfig& c) {
    // The root has no prefix, so its keys appear in messages as they are written in the file.
    TableReader r(table, "");
    r.textList("services", c.services);
    r.text("bind_address", c.bindAddress);
    r.path("data_dir", c.dataDir);
    r.path("database", c.database);
    r.text("redis", c.redis);
    r.text("server_secret", c.serverSecret);
    r.text("title_id", c.titleId);
    r.flag("generate_title_id", c.generateTitleId);
    r.text("log_level", c.logLevel);
    r.path("ports_file", c.portsFile);
    r.text("economy_url", c.economyUrl);
    if (const auto* t = r.table("ports")) readPorts(*t, c.ports);
    if (const auto* t = r.table("backend")) readBackend(*t, c.backend);
    if (const auto* t = r.table("social")) readSocial(*t, c.social);
    if (const auto* t = r.table("mail")) readMail(*t, c.mail);
    if (const auto* t = r.table("realtime")) readRealtime(*t, c.realtime);
    if (const auto* t = r.table("ads")) readAds(*t, c.ads);
    if (const auto* t = r.table("houseads")) readHouseAds(*t, c.houseads);
    r.rejectUnknownKeys();
}

// The match is exact and case-sensitive: "Chat" is not a known service.
bool isKnownService(std::string_view name) {
    return std::any_of(std::begin(kServiceNames), std::end(kServiceNames),
                       [&](const char* known) { return name == known; });
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

unsigned roomsThreadsFor(unsigned setting) {
    if (setting > 0) return setting;
    // The relay spends most of its time in the kernel's socket calls: half the cores serve it.
    return std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
}

bool ServerConfig::enabled(std::string_view service) const {
    return std::find(services.begin(), services.end(), service) != services.end();
}

void loadServerConfigFile(const std::filesystem::path& file, ServerConfig& config) {
    toml::table table;
    try {
        // The whole file is parsed before any setting is touched, so a syntax error leaves config
        // unchanged. An error found by readRoot can come after some settings have already been
        // overwritten.
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        throw std::runtime_error(file.string() + ": " + std::string(e.description()));
    }
    try {
        readRoot(table, config);
    } catch (const std::runtime_error& e) {
        // Adds the file name to the reader's message, giving for example "server.toml: unknown
        // setting 'ports.chatt'".
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

void validateServerConfig(const ServerConfig& config) {
    if (config.services.empty()) throw std::runtime_error("no service to start (--services is empty)");
    for (const auto& service : config.services) {
        if (!isKnownService(service)) throw std::runtime_error("unknown service '" + service + "'");
    }
    // Empty is valid for the title id, the secret and the Redis address, where it means that the
    // setting was not given; the format is checked only when there is a value.
    if (!config.titleId.empty() && !isValidTitleId(config.titleId))
        throw std::runtime_error("the title id must be 4 upper-case hexadecimal characters");
    if (!config.serverSecret.empty() && config.serverSecret.size() < 16)
        throw std::runtime_error("the server secret must have at least 16 characters");
    if (config.bindAddress.empty()) throw std::runtime_error("the bind address is empty");
    if (!config.redis.empty() && !config.redis.starts_with("redis://"))
        throw std::runtime_error("the Redis address must be redis://HOST:PORT");
    // A mail header ends at a line break, so the sender has to stay on one line.
    if (hasLineBreak(config.mail.from)) throw std::runtime_error("the mail sender has a line break");
    // The file reader checks this range too, but the rates can also be set without passing through
    // it.
    if (config.ads.fillRate < 0 || config.ads.fillRate > 1 || config.ads.failureRate < 0 || config.ads.failureRate > 1)
        throw std::runtime_error("the ad fill and failure rates must be between 0 and 1");
    if (!houseads::isStoreAppId(config.houseads.storeAppId))
        throw std::runtime_error("the house ads' store app id must be dot-separated names, e.g. dev.pool.darts");
}

std::filesystem::path defaultDataDir() {
    // XDG_DATA_HOME counts only as an absolute path; an empty or relative value falls through to
    // HOME. Without either variable the folder is placed under the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "pool-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pool-server";
    return std::filesystem::current_path() / "pool-server-data";
}

void resolveServerPaths(ServerConfig& config) {
    // The data folder must be settled first because the two paths below are built from it. With
    // dataDir /srv/pool and nothing else set, the database becomes /srv/pool/pool.sqlite3 and the
    // outbox /srv/pool/outbox. Values already set are kept, so a second call changes nothing.
    if (config.dataDir.empty()) config.dataDir = defaultDataDir();
    if (config.database.empty()) config.database = config.dataDir / "pool.sqlite3";
    if (config.mail.outbox.empty()) config.mail.outbox = config.dataDir / "outbox";
}

bool isValidTitleId(std::string_view titleId) {
    return titleId.size() == 4 && std::all_of(titleId.begin(), titleId.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace pool::services
