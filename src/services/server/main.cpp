// pool-server: hosts the enabled services until SIGINT or SIGTERM.

#include "services/server/PoolServer.h"
#include "services/server/ServerCommandLine.h"
#include "services/server/ServerMaintenance.h"

#include <spdlog/spdlog.h>

#include <csignal>
#include <iostream>

namespace {

// spdlog's from_str answers `off` for a name it does not recognise, so `off` counts as a real
// choice only when that very word was given. "loud" therefore returns false and leaves the current
// level as it was.
bool setLogLevel(const std::string& name) {
    auto level = spdlog::level::from_str(name);
    if (level == spdlog::level::off && name != "off") return false;
    spdlog::set_level(level);
    return true;
}

// Blocks the stop signals in every thread (the services' threads inherit the mask), then waits
// for one here.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

int serve(pool::services::ServerConfig config) {
    // Must come before the server exists: a thread takes its signal mask from the thread that
    // creates it. A service thread started earlier could receive SIGTERM itself, and its default
    // action would end the process without reaching server.stop().
    sigset_t signals = blockStopSignals();
    pool::services::PoolServer server(std::move(config));
    server.start();
    int signal = 0;
    sigwait(&signals, &signal);
    spdlog::info("stopping on signal {}", signal);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto command = pool::services::parseServerCommandLine(argc, argv);
    if (command.exitCode) return *command.exitCode;
    if (!setLogLevel(command.config.logLevel)) {
        std::cerr << "pool-server: unknown log level '" << command.config.logLevel << "'\n";
        return 2;
    }
    try {
        // The first command found here runs instead of serving, and its result becomes the exit
        // code.
        if (command.socialAddUser) return pool::services::addSocialUser(command.config, *command.socialAddUser);
        if (command.economyHistory)
            return pool::services::printEconomyHistory(command.config, *command.economyHistory, std::cout);
        if (command.socialFriend) return pool::services::runSocialFriendCommand(command.config, *command.socialFriend);
        return serve(std::move(command.config));
    } catch (const std::exception& e) {
        // A service that cannot bind its port throws out of server.start() and ends here with 1,
        // while an unknown log level gives 2.
        spdlog::error("{}", e.what());
        return 1;
    }
}
