#pragma once
// pool-server's command line: the settings as flags over an optional TOML file, and the
// maintenance commands (social-network stand-in users, the economy's ledger).

#include "services/server/ServerConfig.h"

#include <optional>
#include <string>

namespace pool::services {

/// `pool-server social add-user NAME PASSWORD FIRSTNAME`.
struct SocialAddUserCommand {
    std::string name;
    std::string password;
    std::string firstName;
};

/// `pool-server social add-friend NAME FRIEND`, `remove-friend NAME FRIEND`, `friends NAME`.
struct SocialFriendCommand {
    enum class Action { Add, Remove, List };
    Action action = Action::List;
    std::string name;
    std::string friendName;  // empty for List
};

/// `pool-server economy history PLAYER [--json]`: a player's ledger, newest first.
struct EconomyHistoryCommand {
    std::string playerId;
    bool json = false;
};

struct ServerCommand {
    ServerConfig config;
    std::optional<SocialAddUserCommand> socialAddUser;  // empty: serve
    std::optional<SocialFriendCommand> socialFriend;
    std::optional<EconomyHistoryCommand> economyHistory;
    std::optional<int> exitCode;  // set on --help or an error: the program ends with it
};

/// Parses argv (help and errors are printed); the TOML file is read before the flags apply.
ServerCommand parseServerCommandLine(int argc, const char* const* argv);

}  // namespace pool::services
