#include "services/server/ServerMaintenance.h"

#include "services/auth/PasswordHasher.h"
#include "services/http/HttpError.h"
#include "services/social/SocialNetwork.h"
#include "services/social/SqliteSocialStore.h"
#include "services/storage/Database.h"
#include "services/storage/ServiceClock.h"

#include <spdlog/spdlog.h>

#include <iostream>

namespace pool::services {

int addSocialUser(ServerConfig config, const SocialAddUserCommand& command) {
    resolveServerPaths(config);
    storage::Database database(config.database, 1);
    social::SqliteSocialStore store(database);
    PasswordHasher hasher(config.backend.passwordHash);
    SystemServiceClock clock;
    social::SocialNetwork network(store, hasher, clock, config.social.accessTokenTtlSeconds);
    try {
        std::string userId = network.addUser(command.name, command.password, command.firstName);
        spdlog::info("social: user {} added with id {}", command.name, userId);
        std::cout << userId << "\n";
        return 0;
    } catch (const http::HttpError& e) {
        std::cerr << "pool-server: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace pool::services
