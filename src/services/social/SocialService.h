#pragma once
// The social-network stand-in as an HTTP service under /social: sign-in, graph answers about the
// signed-in user, profile pictures, and the token check the back-end calls.

#include "services/auth/PasswordHasher.h"
#include "services/server/Service.h"
#include "services/social/SocialSettings.h"

#include <memory>
#include <string>

namespace pool::services {
class ServiceClock;
}
namespace pool::services::storage {
class ServerDatabase;
}

namespace pool::services::social {

class SocialNetwork;

struct SocialOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;
    std::string appSecret;  // the back-end shows it to check tokens
    unsigned httpThreads = 16;
    PasswordHashSettings passwordHash;
    SocialSettings settings;
};

class SocialService final : public Service {
public:
    /// The database and clock must outlive the service.
    SocialService(SocialOptions options, storage::ServerDatabase& database, const ServiceClock& clock);
    ~SocialService() override;

    std::string_view name() const override { return "social"; }
    void start() override;
    void stop() override;
    std::uint16_t port() const override;

    /// Its users, for tests and the add-user command; valid while running.
    SocialNetwork& network();

private:
    struct Running;
    SocialOptions options_;
    storage::ServerDatabase& database_;
    const ServiceClock& clock_;
    std::unique_ptr<Running> running_;
};

}  // namespace pool::services::social
