/*
 * Assembles the back-end from its stores, its token and password helpers and its HTTP routes, and
 * ties their lifetime to start and stop. The constructor just keeps the options and collaborators;
 * start() builds a Running, which opens the stores, binds the host and registers the routes, and
 * then lets the host serve. stop() halts the host before it destroys that object, because the
 * route handlers use the components in it. A later start() builds everything afresh from the kept
 * options.
 */
#include "services/backend/BackendService.h"

#include "protocol/backend/BackendProtocol.h"
#include "services/auth/RealtimeToken.h"
#include "services/backend/Accounts.h"
#include "services/backend/BackendRoutes.h"
#include "services/backend/Economy.h"
#include "services/backend/EconomyRoutes.h"
#include "services/auth/ServiceKey.h"
#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/PasswordHasher.h"
#include "services/backend/PlayerRecords.h"
#include "services/backend/SqlBackendStore.h"
#include "services/backend/SqlEconomyStore.h"
#include "services/backend/SocialTokenVerifier.h"
#include "services/http/HttpHost.h"
#include "services/mail/Mailer.h"
#include "services/redis/RedisClient.h"
#include "services/storage/ServerDatabase.h"

#include <spdlog/spdlog.h>

namespace pool::services::backend {

namespace {

http::HttpHostOptions hostOptions(const BackendOptions& options) {
    http::HttpHostOptions host{"backend", options.bindAddress, options.port, options.settings.httpThreads,
                               protocol::backend::limit::kBodyBytes};
    host.requestTimeout = std::chrono::milliseconds(options.settings.httpRequestTimeoutMs);
    host.idleTimeout = std::chrono::milliseconds(options.settings.httpIdleTimeoutMs);
    return host;
}

}  // namespace

// Everything that exists while the service runs, in the order it is built.
struct BackendService::Running {
    Running(const BackendOptions& options, storage::ServerDatabase& database, mail::Mailer& mailer,
            SocialTokenVerifier& social, const ServiceClock& clock)
        : host(hostOptions(options)),
          store(openBackendStore(database)),
          redis(options.redisUrl.empty() ? nullptr : std::make_unique<redis::RedisClient>(options.redisUrl)),
          economyStore(openEconomyStore(database)),
          economy(*economyStore, *store, clock),
          hasher(options.settings.passwordHash),
          tokens(options.serverSecret) {
        store->reportAddressLookAlikes();
        // Bound before the links are made: the configured port may be 0, and localUrl() then needs
        // the port the system picked.
        host.bind();
        // Trailing slashes are dropped so that the route is appended the same way whether or not
        // the configured base ends in one.
        std::string base = options.settings.publicUrl.empty() ? host.localUrl() : options.settings.publicUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        AccountsOptions accountsOptions{options.titleId,
                                        options.settings.sessionTtlSeconds,
                                        options.settings.passwordResetTtlSeconds,
                                        base + std::string(protocol::backend::route::kResetPassword),
                                        options.mailFrom,
                                        options.settings.throttle};
        // redis.get() is null when no Redis URL is set; the throttles are then counted by this
        // node alone.
        accounts =
            std::make_unique<Accounts>(*store, hasher, social, mailer, clock, std::move(accountsOptions), redis.get());
        records = std::make_unique<PlayerRecords>(*store, tokens, clock, options.settings.realtimeTokenTtlSeconds);
        // A read of the embedded database is answered where its request was read; a database
        // server's answer may be slow to come, and would hold that thread's other connections.
        addClientRoutes(host.router(), *accounts, *records,
                        database.sqlite() ? http::HandlerSpeed::Quick : http::HandlerSpeed::MayWait);
        addResetPasswordPage(host.router(), *accounts);
        // The service key is derived from the server secret and a purpose text, so a new secret
        // changes this key along with the signing of the real-time tokens.
        addEconomyRoutes(host.router(), *accounts, economy,
                         deriveServiceKey(options.serverSecret, protocol::economy::kServiceKeyPurpose));
        // Runs before the host starts serving, so a match opened through the routes of this run
        // cannot be among those refunded.
        if (options.refundOpenMatchesAtStart) refundAbandonedMatches();
    }

    // The rooms of this node went with its last run: their stakes go back.
    void refundAbandonedMatches() {
        if (int refunded = economy.refundOpenMatches())
            spdlog::warn("backend: {} matches left open by the last run refunded", refunded);
    }

    // Members are built in this order and destroyed in reverse. economy borrows both stores, and
    // accounts and records borrow the store, hasher, tokens and redis, so they must stay below
    // what they use.
    http::HttpHost host;
    std::unique_ptr<BackendStore> store;
    std::unique_ptr<redis::RedisClient> redis;
    std::unique_ptr<EconomyStore> economyStore;
    Economy economy;
    PasswordHasher hasher;
    RealtimeToken tokens;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<PlayerRecords> records;
};

BackendService::BackendService(BackendOptions options, storage::ServerDatabase& database,
                               std::unique_ptr<mail::Mailer> mailer, std::unique_ptr<SocialTokenVerifier> social,
                               const ServiceClock& clock)
    : options_(std::move(options)),
      database_(database),
      mailer_(std::move(mailer)),
      social_(std::move(social)),
      clock_(clock) {}

BackendService::~BackendService() { stop(); }

// A second call while running does nothing. If building Running throws, running_ stays empty and
// start() can be called again.
void BackendService::start() {
    if (running_) return;
    running_ = std::make_unique<Running>(options_, database_, *mailer_, *social_, clock_);
    running_->host.start();
    spdlog::info("backend: title {}, {} password hashes at once", options_.titleId, running_->hasher.concurrency());
}

void BackendService::stop() {
    if (!running_) return;
    running_->host.stop();
    running_.reset();
}

// Gives 0 while stopped, otherwise the host's own port, which is the one to use when the
// configured port is 0.
std::uint16_t BackendService::port() const { return running_ ? running_->host.port() : 0; }

}  // namespace pool::services::backend
