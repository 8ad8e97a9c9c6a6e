/*
 * Builds the enabled services from one fixed table and runs them in this process. start()
 * completes the configuration, then lets each factory build its service from a ServiceContext and
 * adds it to running_ once it has started. port() searches running_, so a factory sees the ports
 * only of services before it in the table. The database is opened when a factory first asks for it
 * and is shared from then on. stop() empties running_ from the back and closes the database last.
 */
#include "services/server/PoolServer.h"

#include "services/ads/AdService.h"
#include "services/auth/SecretTokens.h"
#include "services/backend/BackendService.h"
#include "services/backend/SocialTokenVerifier.h"
#include "services/backend/StoredTokenGenerations.h"
#include "services/chat/ChatService.h"
#include "services/houseads/HouseAdsService.h"
#include "services/http/LocalUrl.h"
#include "services/mail/Mailer.h"
#include "services/rooms/RoomService.h"
#include "services/server/DevelopmentSettings.h"
#include "services/social/SocialService.h"
#include "services/storage/ServerDatabase.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <stdexcept>

namespace pool::services {

namespace {

// The name is matched against the configuration's service list, while port() compares with
// Service::name(). The two must be equal, or start() would report a running service as skipped.
struct FactoryEntry {
    const char* name;
    ServiceFactory make;
};

// What the back-end shows the social stand-in to check a token: a setting, or derived from the
// server secret so both sides agree without another setting.
std::string socialAppSecret(const ServerConfig& config) {
    if (!config.social.appSecret.empty()) return config.social.appSecret;
    return sha256Hex("social-app-secret:" + config.serverSecret);
}

std::unique_ptr<Service> makeSocial(ServiceContext& c) {
    // The password-hash settings are the back-end's own, so one setting governs both services.
    social::SocialOptions options{c.config.bindAddress, c.config.ports.social, socialAppSecret(c.config), 16,
                                  c.config.backend.passwordHash, c.config.social};
    return std::make_unique<social::SocialService>(std::move(options), c.database(), c.clock);
}

std::unique_ptr<Service> makeBackend(ServiceContext& c) {
    const auto& config = c.config;
    // A copy: an address worked out below stays out of the shared configuration.
    std::string socialUrl = config.social.url;
    // portOf() gives the bound port, so this also works when any free port was asked for:
    // configured as 0 and bound to 41000, the address gets 41000.
    if (socialUrl.empty() && c.portOf("social") != 0) socialUrl = http::localUrl(config.bindAddress, c.portOf("social"));
    // Only a warning: the back-end still starts, with an empty address for its verifier.
    if (socialUrl.empty()) spdlog::warn("backend: no social network to check tokens with; set --social-url");
    backend::BackendOptions options{config.bindAddress, config.ports.backend, config.titleId, config.serverSecret,
                                    config.mail.from, config.backend, config.redis};
    // A lone node's rooms live in its memory: a match still open at its start was abandoned.
    options.refundOpenMatchesAtStart = config.enabled("rooms");
    return std::make_unique<backend::BackendService>(
        std::move(options), c.database(), mail::makeMailer(config.mail.outbox, config.mail.smtpUrl),
        std::make_unique<backend::HttpSocialTokenVerifier>(socialUrl, socialAppSecret(config)), c.clock);
}

// The back-end's address for the services that call its economy: a setting, or this node's own.
std::string economyUrl(ServiceContext& c) {
    // The setting wins even when a back-end runs here. The local address needs the back-end to
    // stand before the callers in the table; an empty result means there is neither.
    if (!c.config.economyUrl.empty()) return c.config.economyUrl;
    if (c.portOf("backend") == 0) return {};
    return http::localUrl(c.config.bindAddress, c.portOf("backend"));
}

std::unique_ptr<Service> makeAds(ServiceContext& c) {
    ads::AdServiceOptions options{c.config.bindAddress, c.config.ports.ads, 8, c.config.ads, economyUrl(c),
                                  c.config.serverSecret};
    if (options.economyUrl.empty()) spdlog::warn("ads: no back-end to confirm rewarded videos with; set economy_url");
    return std::make_unique<ads::AdService>(std::move(options), c.clock);
}

// What the real-time services check a token's generation against: the back-end's accounts.
std::shared_ptr<const TokenGenerations> tokenGenerations(ServiceContext& c) {
    // Reads the accounts through the database, not through the back-end service, so a node that
    // hosts only rooms or chat opens the database too.
    return std::make_shared<backend::StoredTokenGenerations>(c.database());
}

// Every service this build can host, in start order (a service may use the ports of those
// before it: the back-end verifies social-network tokens with the stand-in started first).
std::vector<FactoryEntry> serviceFactories() {
    // A factory that calls portOf() or economyUrl() must stay below the service it asks about;
    // above it, it would get port 0 and go on without that address.
    return {
        {"social", makeSocial},
        {"backend", makeBackend},
        {"rooms", [](ServiceContext& c) { return std::make_unique<rooms::RoomService>(rooms::RoomServiceConfig{
                      .bindAddress = c.config.bindAddress, .port = c.config.ports.rooms,
                      .secret = c.config.serverSecret, .applicationId = c.config.realtime.roomsAppId,
                      .threads = roomsThreadsFor(c.config.realtime.roomsThreads), .clock = &c.clock,
                      .tokenGenerations = tokenGenerations(c), .economyUrl = economyUrl(c),
                      .readTimeout = std::chrono::seconds(c.config.realtime.roomsReadTimeoutSeconds),
                      .seatGrace = std::chrono::seconds(c.config.realtime.roomsSeatGraceSeconds)}); }},
        {"chat", [](ServiceContext& c) { return std::make_unique<chat::ChatService>(chat::ChatServiceConfig{
                     .bindAddress = c.config.bindAddress, .port = c.config.ports.chat,
                     .secret = c.config.serverSecret, .appId = c.config.realtime.chatAppId,
                     .clock = &c.clock, .tokenGenerations = tokenGenerations(c)}); }},
        {"ads", makeAds},
        {"houseads", [](ServiceContext& c) { return std::make_unique<houseads::HouseAdsService>(
                         houseads::HouseAdsOptions{c.config.bindAddress, c.config.ports.houseads, 4, c.config.houseads}); }},
    };
}

}  // namespace

// Only stores its arguments: until start() runs, config() shows the settings without their
// resolved defaults.
PoolServer::PoolServer(ServerConfig config, std::shared_ptr<const ServiceClock> clock)
    : config_(std::move(config)), clock_(clock ? std::move(clock) : std::make_shared<SystemServiceClock>()) {}

// Does nothing more after an explicit stop(), since running_ is then empty and the database
// already closed.
PoolServer::~PoolServer() { stop(); }

void PoolServer::start() {
    // A non-empty running_ is what counts as running, so start() may be called again after stop().
    if (!running_.empty()) throw std::logic_error("pool-server is already running");
    validateServerConfig(config_);
    // The paths come first because the generated secret is kept in the data folder. Both steps
    // come before the factories, which copy the secret and the title id into their options.
    resolveServerPaths(config_);
    applyDevelopmentSettings(config_);
    // Lives only as long as this call. A service may keep references to the configuration, the
    // clock and the database, which belong to PoolServer, but not to the context itself.
    ServiceContext context(
        config_, *clock_, [this]() -> storage::ServerDatabase& { return database(); },
        [this](std::string_view name) { return port(name); });
    try {
        for (auto& entry : serviceFactories()) {
            if (!config_.enabled(entry.name)) continue;
            auto service = entry.make(context);
            service->start();
            spdlog::info("{} listening on {}:{}", service->name(), config_.bindAddress, service->port());
            // Added only once started: a service whose start() throws is destroyed during
            // unwinding without a call to its stop(), and the catch below stops those before it.
            running_.push_back(std::move(service));
        }
        // Looks for requested names that the table has no entry for; the loop above passes over
        // them silently.
        for (const auto& name : config_.services) {
            if (port(name) == 0) spdlog::warn("service '{}' is not part of this build; skipped", name);
        }
        // Comes last, so that the file appears only when every service listed in it has started.
        writePortsFile();
    } catch (...) {
        stop();
        throw;
    }
}

void PoolServer::stop() {
    while (!running_.empty()) {
        // Each service is stopped and destroyed before the one started ahead of it, so a service
        // that calls an earlier one never outlives it.
        running_.back()->stop();
        running_.pop_back();
    }
    // After the loop, because services hold references to the database.
    database_.reset();
}

std::uint16_t PoolServer::port(std::string_view service) const {
    for (const auto& s : running_) {
        if (s->name() == service) return s->port();
    }
    return 0;
}

storage::ServerDatabase& PoolServer::database() {
    // Takes no lock: it is reached through the context, by factories running one after another on
    // the thread in start().
    if (!database_) database_ = std::make_unique<storage::ServerDatabase>(config_.database.string());
    return *database_;
}

void PoolServer::writePortsFile() const {
    if (config_.portsFile.empty()) return;
    // Written whole then renamed, so whoever waits for the file never reads half of it.
    auto temporary = config_.portsFile;
    // A name beside the target (ports.txt gives ports.txt.tmp) keeps both on one file system,
    // which the rename needs in order to replace the file in one step.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        // One line per service in start order, such as rooms = 5056.
        for (const auto& s : running_) out << s->name() << " = " << s->port() << "\n";
        out.close();  // a write error may only show when the buffer is flushed
        // Thrown inside start()'s try block, so a ports file that cannot be written stops all
        // services again.
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, config_.portsFile);
}

}  // namespace pool::services
