#pragma once
// pool-server's maintenance commands, run instead of serving.

#include "services/server/ServerCommandLine.h"

#include <iosfwd>

namespace pool::services {

/// Creates a user of the social-network stand-in in the configured database; returns the exit code.
int addSocialUser(ServerConfig config, const SocialAddUserCommand& command);

/// Makes, ends or lists friendships of stand-in users; returns the exit code.
int runSocialFriendCommand(ServerConfig config, const SocialFriendCommand& command);

/// Prints a player's ledger, newest first; returns the exit code.
int printEconomyHistory(ServerConfig config, const EconomyHistoryCommand& command, std::ostream& out);

}  // namespace pool::services
