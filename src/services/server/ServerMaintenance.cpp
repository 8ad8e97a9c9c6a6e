/*
 * Runs the maintenance commands directly on the configured database, without starting a service.
 * Each function takes its own copy of the config, resolves the empty paths in it, opens the stores
 * it needs, prints the result and returns an exit code: 0 for success, 1 for a refusal it reports
 * on stderr. In the two social commands an HttpError becomes such a refusal, while other
 * exceptions reach the caller.
 */
#include "services/server/ServerMaintenance.h"

#include "services/auth/PasswordHasher.h"
#include "services/backend/SqlBackendStore.h"
#include "services/backend/SqlEconomyStore.h"
#include "services/http/HttpError.h"
#include "services/social/SocialGraph.h"
#include "services/social/SocialNetwork.h"
#include "services/social/SqlSocialStore.h"
#include "services/storage/ServerDatabase.h"
#include "services/storage/ServiceClock.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include <iostream>

namespace pool::services {

int addSocialUser(ServerConfig config, const SocialAddUserCommand& command) {
    // Must come before the database is opened, since an empty config.database is filled in here.
    resolveServerPaths(config);
    storage::ServerDatabase database(config.database, 1);
    auto store = social::openSocialStore(database);
    PasswordHasher hasher(config.backend.passwordHash);
    SystemServiceClock clock;
    // The store, hasher and clock are declared before the network that is given them, so they are
    // destroyed after it.
    social::SocialNetwork network(*store, hasher, clock, config.social.accessTokenTtlSeconds);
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

int runSocialFriendCommand(ServerConfig config, const SocialFriendCommand& command) {
    resolveServerPaths(config);
    storage::ServerDatabase database(config.database, 1);
    auto store = social::openSocialStore(database);
    SystemServiceClock clock;
    social::SocialGraph graph(*store, clock);
    using Action = SocialFriendCommand::Action;
    try {
        if (command.action == Action::Add) {
            // The result only selects the wording: befriending existing friends, like unfriending
            // people who are not friends, still ends with 0.
            bool made = graph.befriend(command.name, command.friendName);
            std::cout << command.name << " and " << command.friendName << (made ? " are friends now" : " were friends already")
                      << "\n";
        } else if (command.action == Action::Remove) {
            bool ended = graph.unfriend(command.name, command.friendName);
            std::cout << command.name << " and " << command.friendName
                      << (ended ? " are no longer friends" : " were not friends") << "\n";
        } else {
            auto user = store->userByName(command.name);
            // Thrown so that an unknown name takes the same path as errors from the graph: the
            // handler below prints the message and returns 1. The status 404 is not shown.
            if (!user) throw http::HttpError(404, "UserNotFound", "there is no user named '" + command.name + "'");
            for (const auto& f : store->friendsOf(user->userId))
                std::cout << f.user.name << "\t" << f.user.userId << "\t" << (f.player ? "plays" : "invitable") << "\n";
        }
        return 0;
    } catch (const http::HttpError& e) {
        std::cerr << "pool-server: " << e.what() << "\n";
        return 1;
    }
}

int printEconomyHistory(ServerConfig config, const EconomyHistoryCommand& command, std::ostream& out) {
    resolveServerPaths(config);
    storage::ServerDatabase database(config.database, 1);
    auto accounts = backend::openBackendStore(database);
    auto economy = backend::openEconomyStore(database);
    // Separates a wrong id from an empty ledger: an unknown player gives an error and 1, an
    // account without entries prints nothing and gives 0.
    if (!accounts->accountExists(command.playerId)) {
        std::cerr << "pool-server: no account has the player id '" << command.playerId << "'\n";
        return 1;
    }
    constexpr std::int64_t kPage = 1000;
    // Reads the ledger in pages so that a long one is not held in memory at once. A page that is
    // not full is the last: 2500 entries take three queries, and 2000 also take three, the third
    // returning nothing.
    for (std::int64_t offset = 0;; offset += kPage) {
        auto rows = economy->history(command.playerId, offset, kPage);
        for (const auto& row : rows) {
            if (command.json) {
                // One JSON object per line, not an array, so the output can be written and read
                // entry by entry.
                out << nlohmann::json{{"amount", row.amount}, {"reason", row.reason}, {"ref", row.ref}, {"at", row.at}}
                           .dump()
                    << "\n";
            } else {
                out << row.at << "\t" << row.reason << "\t" << row.amount << "\t" << row.ref << "\n";
            }
        }
        if (static_cast<std::int64_t>(rows.size()) < kPage) break;
    }
    return 0;
}

}  // namespace pool::services
