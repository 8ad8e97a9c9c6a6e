#include "services/server/ServerMaintenance.h"

#include <spdlog/spdlog.h>

namespace pool::services {

int addSocialUser(ServerConfig config, const SocialAddUserCommand& command) {
    resolveServerPaths(config);
    spdlog::error("the social-network stand-in is not part of this build yet (user {})", command.name);
    return 1;
}

}  // namespace pool::services
