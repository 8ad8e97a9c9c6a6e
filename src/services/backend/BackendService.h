#pragma once
// The back-end service: accounts, player data, friends and real-time tokens over HTTP + JSON
// (the routes are in API.md beside this file).

#include "services/backend/BackendSettings.h"
#include "services/server/Service.h"

#include <memory>
#include <string>

namespace pool::services {
class ServiceClock;
}
namespace pool::services::storage {
class ServerDatabase;
}
namespace pool::services::mail {
class Mailer;
}

namespace pool::services::backend {

class SocialTokenVerifier;

struct BackendOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;
    std::string titleId;
    std::string serverSecret;  // signs the real-time tokens
    std::string mailFrom;
    BackendSettings settings;
    std::string redisUrl;  // redis://HOST:PORT: throttles counted with the other nodes; empty: alone
    bool refundOpenMatchesAtStart = false;  // this node's rooms (and their matches) end with it
};

class BackendService final : public Service {
public:
    /// The database and clock must outlive the service.
    BackendService(BackendOptions options, storage::ServerDatabase& database, std::unique_ptr<mail::Mailer> mailer,
                   std::unique_ptr<SocialTokenVerifier> social, const ServiceClock& clock);
    ~BackendService() override;

    std::string_view name() const override { return "backend"; }
    void start() override;
    void stop() override;
    std::uint16_t port() const override;

private:
    struct Running;
    BackendOptions options_;
    storage::ServerDatabase& database_;
    std::unique_ptr<mail::Mailer> mailer_;
    std::unique_ptr<SocialTokenVerifier> social_;
    const ServiceClock& clock_;
    std::unique_ptr<Running> running_;
};

}  // namespace pool::services::backend
