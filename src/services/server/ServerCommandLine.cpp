/*
 * Turns the arguments into a ServerCommand: the server's settings, at most one administrative
 * command, and an exit code when parsing ends the run. CLI11 writes what was given into local
 * variables, and only after a successful parse is anything copied into the result. The
 * configuration file is loaded first, the given flags are laid over it and the merged settings are
 * validated, so a flag beats the file and the file beats the default. Errors are printed and
 * returned as an exit code, not thrown.
 */
#include "services/server/ServerCommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <sstream>

namespace pool::services {

namespace {

// Flags that were given override the file; the others leave it (or the default) alone.
struct Flags {
    // Empty means that no file is loaded.
    std::string configFile;
    // An empty optional means the flag was not given, which a plain value could not tell from a
    // default: with 6000 in the file, an explicit --rooms-port 5056 must still win.
    std::optional<std::string> services, bindAddress, dataDir, database, redis, secret, titleId, logLevel, portsFile;
    // A plain bool is enough, as the flag can only switch this on; a file that already does so is
    // left alone.
    bool generateTitleId = false;
    std::optional<std::string> publicUrl, socialPublicUrl, socialUrl, outbox, smtpUrl, mailFrom;
    std::optional<std::uint16_t> backendPort, socialPort, roomsPort, chatPort, adsPort, houseAdsPort;
    std::optional<double> adsFillRate, adsFailureRate;
    std::optional<std::uint32_t> adsSeed;
    std::optional<std::string> houseAdsApp;
    std::optional<unsigned> httpThreads, hashConcurrency, roomsThreads, roomsSeatGrace, roomsReadTimeout;
};

// The options keep references to the fields of f, which are filled during parse(), so f must stay
// alive and in place until then.
void addFlags(CLI::App& app, Flags& f) {
    // A path that does not exist is refused during the parse, before loading is tried.
    app.add_option("-c,--config", f.configFile, "TOML file of settings (flags override it)")->check(CLI::ExistingFile);
    app.add_option("--services", f.services,
                   "comma-separated services to host (default all: social,backend,rooms,chat,ads,houseads)");
    app.add_option("--bind", f.bindAddress, "address every service binds to (default 127.0.0.1)");
    // The port fields are 16 bits wide, so a number such as 70000 is a parse error and is not cut
    // down to fit.
    app.add_option("--backend-port", f.backendPort, "back-end HTTP port (default 8080; 0 = any free)");
    app.add_option("--social-port", f.socialPort, "social-network stand-in HTTP port (default 8081)");
    app.add_option("--rooms-port", f.roomsPort, "room service TCP port (default 5056)");
    app.add_option("--chat-port", f.chatPort, "chat service UDP port (default 5057)");
    app.add_option("--ads-port", f.adsPort, "ad-network stand-in HTTP port (default 8082)");
    app.add_option("--houseads-port", f.houseAdsPort, "house-ads server HTTP port (default 8083)");
    // Both ends are allowed: 0 and 1 pass, 1.5 is refused. The check covers the flag only; a value
    // from the file meets validateServerConfig() instead.
    app.add_option("--ads-fill-rate", f.adsFillRate, "share of ad loads that get an ad, 0 to 1 (default 1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ads-failure-rate", f.adsFailureRate, "share of ad loads that fail, 0 to 1 (default 0)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ads-seed", f.adsSeed, "fixes the ad network's fill and failure draws");
    app.add_option("--houseads-app", f.houseAdsApp, "store id of the app the house ad advertises (default dev.pool.darts)");
    app.add_option("--data-dir", f.dataDir, "data folder (default $XDG_DATA_HOME/pool-server)");
    app.add_option("--redis", f.redis,
                   "Redis server the nodes share for short-lived state (login, registration and recovery "
                   "throttles), redis://HOST:PORT (default: none, a lone node)");
    app.add_option("--database", f.database,
                   "SQLite database file (default <data-dir>/pool.sqlite3), or a PostgreSQL server shared by several "
                   "nodes: postgresql://USER@HOST:PORT/DB");
    // CLI11 reads the variable when the flag is absent and stores it in the same field. The order
    // is therefore flag, variable, file, and then the value generated at start.
    app.add_option("--secret", f.secret,
                   "server secret that signs the real-time tokens (prefer the variable; default: generated "
                   "once and kept in <data-dir>)")
        ->envname("POOL_SERVER_SECRET");
    app.add_option("--title-id", f.titleId,
                   "title id, 4 upper-case hexadecimal characters (default: the game's development title id, C0DE)");
    app.add_flag("--generate-title-id", f.generateTitleId,
                 "without --title-id: generate a title id once and keep it in <data-dir> (a game must then be "
                 "given the same one)");
    app.add_option("--public-url", f.publicUrl, "back-end address used in e-mailed links");
    app.add_option("--social-public-url", f.socialPublicUrl, "social stand-in address used in picture links");
    app.add_option("--social-url", f.socialUrl, "social stand-in address the back-end verifies tokens with");
    app.add_option("--mail-outbox", f.outbox, "folder of outgoing e-mails (default <data-dir>/outbox)");
    app.add_option("--smtp-url", f.smtpUrl, "SMTP relay, e.g. smtp://127.0.0.1:25 (default: outbox only)");
    app.add_option("--mail-from", f.mailFrom, "sender of outgoing e-mails");
    app.add_option("--http-threads", f.httpThreads, "threads running the back-end's request handlers (default 64)");
    app.add_option("--hash-concurrency", f.hashConcurrency, "password hashes at once (default: a quarter of the cores, 1 or 2)");
    app.add_option("--rooms-threads", f.roomsThreads, "room service I/O threads (default: half the cores, 2 to 8)");
    // Zero is a valid value here and switches the grace off, whereas the read time-out below
    // begins at 1.
    app.add_option("--rooms-seat-grace", f.roomsSeatGrace,
                   "seconds a room player whose connection dropped keeps its seat to resume it (default 30, 0 = none)")
        ->check(CLI::Range(0, 600));
    app.add_option("--rooms-read-timeout", f.roomsReadTimeout,
                   "seconds without a frame after which a room client counts as gone (default 10)")
        ->check(CLI::Range(1, 600));
    app.add_option("--log-level", f.logLevel, "trace, debug, info, warn, error or off (default info)");
    app.add_option("--ports-file", f.portsFile, "write the bound ports there once serving");
}

// Drops empty items but does not trim: "rooms,,chat," gives rooms and chat, while a blank after a
// comma would become part of the name. An empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Two type parameters, because a flag's type may differ from its setting's: the database flag is a
// string and its setting a path. Without a flag the setting keeps what the file or the default
// gave it.
template <typename T, typename U>
void override(const std::optional<T>& flag, U& setting) {
    if (flag) setting = *flag;
}

// Must run after the file is loaded, or the file would overwrite the flags. A new flag needs a
// field in Flags, an option in addFlags() and a line here; without the line it would be accepted
// and have no effect.
void applyFlags(const Flags& f, ServerConfig& c) {
    // Replaces the file's list as a whole and adds nothing to it: social,rooms in the file and
    // --services chat leave only chat.
    if (f.services) c.services = splitList(*f.services);
    override(f.bindAddress, c.bindAddress);
    override(f.backendPort, c.ports.backend);
    override(f.socialPort, c.ports.social);
    override(f.roomsPort, c.ports.rooms);
    override(f.chatPort, c.ports.chat);
    override(f.adsPort, c.ports.ads);
    override(f.houseAdsPort, c.ports.houseads);
    override(f.adsFillRate, c.ads.fillRate);
    override(f.adsFailureRate, c.ads.failureRate);
    if (f.adsSeed) c.ads.seed = *f.adsSeed;
    override(f.houseAdsApp, c.houseads.storeAppId);
    override(f.dataDir, c.dataDir);
    override(f.database, c.database);
    override(f.redis, c.redis);
    override(f.secret, c.serverSecret);
    override(f.titleId, c.titleId);
    // Assigned only when given, since copying a false would undo a true from the file.
    if (f.generateTitleId) c.generateTitleId = true;
    override(f.publicUrl, c.backend.publicUrl);
    override(f.socialPublicUrl, c.social.publicUrl);
    override(f.socialUrl, c.social.url);
    override(f.outbox, c.mail.outbox);
    override(f.smtpUrl, c.mail.smtpUrl);
    override(f.mailFrom, c.mail.from);
    override(f.httpThreads, c.backend.httpThreads);
    override(f.hashConcurrency, c.backend.passwordHash.concurrency);
    override(f.roomsThreads, c.realtime.roomsThreads);
    override(f.roomsSeatGrace, c.realtime.roomsSeatGraceSeconds);
    override(f.roomsReadTimeout, c.realtime.roomsReadTimeoutSeconds);
    override(f.logLevel, c.logLevel);
    override(f.portsFile, c.portsFile);
}

}  // namespace

ServerCommand parseServerCommandLine(int argc, const char* const* argv) {
    CLI::App app{"pool-server: the pool game's online services (back-end, social-network stand-in, "
                 "rooms, chat, ad-network stand-in, house ads) in one process"};
    // Lets a server flag follow a sub-command, as in "social friends NAME --data-dir DIR".
    // Sub-commands inherit this when they are created, so it must be set before the first
    // add_subcommand().
    app.fallthrough();
    Flags flags;
    addFlags(app, flags);

    // Filled by the parser through references, like the flags, and handed on only if add-user was
    // really given.
    SocialAddUserCommand addUser;
    auto* social = app.add_subcommand("social", "manage the social-network stand-in");
    auto* add = social->add_subcommand("add-user", "create a user of the social-network stand-in");
    add->add_option("name", addUser.name, "user name to sign in with")->required();
    add->add_option("password", addUser.password, "password (at least 6 characters)")->required();
    add->add_option("first_name", addUser.firstName, "first name the graph answers with")->required();
    // Shared by the three friend commands below. One call can run only one of them, so their
    // values never mix.
    SocialFriendCommand friendCommand;
    auto* addFriend = social->add_subcommand("add-friend", "make two users of the stand-in friends");
    auto* removeFriend = social->add_subcommand("remove-friend", "end the friendship of two users of the stand-in");
    for (auto* sub : {addFriend, removeFriend}) {
        sub->add_option("name", friendCommand.name, "a user's name")->required();
        sub->add_option("friend", friendCommand.friendName, "the other user's name")->required();
    }
    auto* listFriends = social->add_subcommand("friends", "list a user's friends (and which of them play)");
    listFriends->add_option("name", friendCommand.name, "the user's name")->required();
    // Exactly one: "social" alone is a parse error. The app itself has no such demand, so a call
    // without sub-commands parses and leaves the command fields unset.
    social->require_subcommand(1);

    EconomyHistoryCommand historyCommand;
    auto* economy = app.add_subcommand("economy", "read the economy's books");
    auto* history = economy->add_subcommand("history", "a player's ledger, newest first");
    history->add_option("player", historyCommand.playerId, "the player id")->required();
    history->add_flag("--json", historyCommand.json, "one JSON object per row");
    economy->require_subcommand(1);

    ServerCommand command;
    try {
        app.parse(argc, argv);
        // The path is known only after the parse, hence a second step. Whatever loading throws is
        // caught below.
        if (!flags.configFile.empty()) loadServerConfigFile(flags.configFile, command.config);
        applyFlags(flags, command.config);
        // Checks the merged result, so a bad value is reported whether it came from the file or
        // from a flag.
        validateServerConfig(command.config);
    } catch (const CLI::ParseError& e) {
        // This handler must stand before the general one, since ParseError is itself a
        // std::exception. A request for help arrives here too: exit() prints the help and returns
        // 0, while for a real error it prints the message and returns a non-zero code.
        command.exitCode = app.exit(e);
        return command;
    } catch (const std::exception& e) {
        // Errors of the file or the validation are printed here, because app.exit() takes only
        // CLI11's own.
        std::cerr << "pool-server: " << e.what() << "\n";
        command.exitCode = 2;
        // The settings may be half merged at this point, so a caller must look at the exit code
        // before using them.
        return command;
    }
    // From here on the parse has succeeded, and parsed() tells which sub-command was named.
    if (add->parsed()) command.socialAddUser = addUser;
    using Action = SocialFriendCommand::Action;
    // The friends listing sets no action and no second name: it keeps the initial action of
    // SocialFriendCommand.
    if (addFriend->parsed()) friendCommand.action = Action::Add;
    if (removeFriend->parsed()) friendCommand.action = Action::Remove;
    if (addFriend->parsed() || removeFriend->parsed() || listFriends->parsed()) command.socialFriend = friendCommand;
    if (history->parsed()) command.economyHistory = historyCommand;
    return command;
}

}  // namespace pool::services
