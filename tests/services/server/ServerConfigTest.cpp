/*
 * Checks how a server configuration is put together: defaults, then the TOML file, then
 * command-line flags, then the settings generated for development. Most tests write a small file
 * into a temporary folder or pass arguments through parse(), and compare the resulting
 * ServerConfig. Errors show in two ways: loading and validating throw std::runtime_error, while
 * the command line reports an exit code. The development settings live in a file in the data
 * folder, so those tests apply them several times to one folder to see what is kept.
 */
#include "services/server/DevelopmentSettings.h"
#include "services/server/ServerCommandLine.h"
#include "services/server/ServerConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>

namespace pool::services {
namespace {

// A folder of its own for one test, removed with all its contents when the object goes; paths from
// write() are valid only until then.
class TempDir {
public:
    TempDir() {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        path_ = std::filesystem::temp_directory_path() / ("pool-config-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the path is returned.
        std::ofstream(path_ / name) << text;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Puts the program name first, as main would receive it. The pointers are collected only after
// that insertion, since it may move the strings, and they stay good during the call because args
// is a local copy.
ServerCommand parse(std::vector<std::string> args) {
    args.insert(args.begin(), "pool-server");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return parseServerCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Keys missing from the file must keep their defaults, even next to one that is set: the
// per-account limit becomes 3 while the per-address limit in the same section stays 20, and chat
// keeps port 5057.
TEST(ServerConfigFile, ReadsEverySectionAndKeepsTheRest) {
    TempDir dir;
    auto file = dir.write("server.toml", R"(
services = ["backend", "rooms"]
title_id = "AB12"
[ports]
backend = 9000
rooms = 0
[backend]
session_ttl_seconds = 600
[backend.throttle]
login_failures_per_account = 3
[mail]
smtp_url = "smtp://127.0.0.1:2525"
[realtime]
rooms_threads = 6
rooms_seat_grace_seconds = 5
chat_app_id = "00000000-0000-4000-8000-000000000002"
)");
    ServerConfig config;
    loadServerConfigFile(file, config);
    EXPECT_EQ(config.services, (std::vector<std::string>{"backend", "rooms"}));
    EXPECT_EQ(config.titleId, "AB12");
    EXPECT_EQ(config.ports.backend, 9000);
    EXPECT_EQ(config.ports.rooms, 0);
    EXPECT_EQ(config.ports.chat, 5057);
    EXPECT_EQ(config.backend.sessionTtlSeconds, 600);
    EXPECT_EQ(config.backend.throttle.loginFailuresPerAccount, 3);
    EXPECT_EQ(config.backend.throttle.loginFailuresPerAddress, 20);
    EXPECT_EQ(config.mail.smtpUrl, "smtp://127.0.0.1:2525");
    EXPECT_EQ(config.realtime.roomsThreads, 6u);
    EXPECT_EQ(roomsThreadsFor(config.realtime.roomsThreads), 6u);
    EXPECT_EQ(config.realtime.roomsAppId, "");
    EXPECT_EQ(config.realtime.roomsSeatGraceSeconds, 5u);
    EXPECT_EQ(config.realtime.roomsReadTimeoutSeconds, 10u) << "the default stays";
    EXPECT_EQ(config.realtime.chatAppId, "00000000-0000-4000-8000-000000000002");
    // A configured count such as 6 is used as it is; 0 leaves the choice to the function, which
    // must land between 2 and 8 on whatever machine runs the test.
    unsigned chosen = roomsThreadsFor(0);
    EXPECT_GE(chosen, 2u);
    EXPECT_LE(chosen, 8u);
}

// Loading the example over a fresh configuration must change none of the values compared here, so
// a changed default has to be changed in the example file as well.
TEST(ServerConfigFile, TheExampleFileIsValidAndHoldsTheDefaults) {
    ServerConfig config;
    loadServerConfigFile(POOL_EXAMPLE_CONFIG, config);
    validateServerConfig(config);
    ServerConfig defaults;
    EXPECT_EQ(config.services, defaults.services);
    EXPECT_EQ(config.ports.backend, defaults.ports.backend);
    EXPECT_EQ(config.backend.httpThreads, defaults.backend.httpThreads);
    EXPECT_EQ(config.backend.passwordHash.memLimitBytes, defaults.backend.passwordHash.memLimitBytes);
    EXPECT_EQ(config.backend.throttle.recoveryPerEmail, defaults.backend.throttle.recoveryPerEmail);
    EXPECT_EQ(config.social.accessTokenTtlSeconds, defaults.social.accessTokenTtlSeconds);
    EXPECT_EQ(config.mail.from, defaults.mail.from);
}

TEST(ServerConfigFile, RefusesWhatItCannotUse) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A message has to name the setting by its full path, such as 'ports.backend', so that the
    // line can be found. The last case is broken TOML, where there is no setting to name and the
    // file name is expected instead.
    const Case cases[] = {
        {"bind_adress = \"0.0.0.0\"", "unknown setting 'bind_adress'"},
        {"[ports]\nbackend = 70000", "'ports.backend' must be between 0 and 65535"},
        {"[ports]\nbackend = \"80\"", "'ports.backend' must be an integer"},
        {"services = \"backend\"", "'services' must be a list of strings"},
        {"[backend.throttle]\nlogin_window_seconds = 0", "'backend.throttle.login_window_seconds' must be between"},
        {"title_id = ", "server.toml"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto file = dir.write("server.toml", c.text);
        ServerConfig config;
        try {
            loadServerConfigFile(file, config);
            // Reached only when loading did not throw.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ServerConfigValidation, RefusesUnknownServicesAndBadTitleIds) {
    ServerConfig config;
    EXPECT_NO_THROW(validateServerConfig(config));
    config.services = {"backend", "bakend"};
    EXPECT_THROW(validateServerConfig(config), std::runtime_error);
    config.services = {"backend"};
    // A title id is four upper-case hexadecimal digits. The four cases break that by lower case,
    // by one digit too few, by one too many, and by letters beyond F.
    for (const char* bad : {"ab12", "AB1", "AB123", "GHIJ"}) {
        config.titleId = bad;
        EXPECT_THROW(validateServerConfig(config), std::runtime_error) << bad;
    }
    config.titleId = "0F9A";
    EXPECT_NO_THROW(validateServerConfig(config));
}

// The flag turns port 9000 into 0, so 0 counts as a given value and not as an absent one. The
// social port and title id have no flag here and keep what the file says.
TEST(ServerCommandLine, FlagsOverrideTheFile) {
    TempDir dir;
    auto file = dir.write("server.toml", "title_id = \"AAAA\"\n[ports]\nbackend = 9000\nsocial = 9001\n");
    auto command = parse({"--config", file.string(), "--backend-port", "0", "--services", "backend,social"});
    // exitCode is empty when the program should go on; a value means it should end with that code.
    ASSERT_FALSE(command.exitCode);
    EXPECT_EQ(command.config.ports.backend, 0);
    EXPECT_EQ(command.config.ports.social, 9001);
    EXPECT_EQ(command.config.titleId, "AAAA");
    EXPECT_EQ(command.config.services, (std::vector<std::string>{"backend", "social"}));
    EXPECT_FALSE(command.socialAddUser);
}

// The database option belongs to the main command, yet it must also be understood after the
// subcommand's own arguments.
TEST(ServerCommandLine, SocialAddUserTakesItsArgumentsAndTheParentOptions) {
    auto command = parse({"social", "add-user", "anna", "secret1", "Anna", "--database", "/tmp/x.sqlite3"});
    ASSERT_FALSE(command.exitCode);
    ASSERT_TRUE(command.socialAddUser);
    EXPECT_EQ(command.socialAddUser->name, "anna");
    EXPECT_EQ(command.socialAddUser->firstName, "Anna");
    EXPECT_EQ(command.config.database, "/tmp/x.sqlite3");
}

TEST(ServerCommandLine, ErrorsEndTheProgram) {
    EXPECT_TRUE(parse({"--backend-port", "x"}).exitCode);
    EXPECT_TRUE(parse({"--services", "nope"}).exitCode);
    EXPECT_TRUE(parse({"social", "add-user", "only-name"}).exitCode);
    // Help also ends the program, but with 0. The lines above only check that some code is set.
    EXPECT_EQ(parse({"--help"}).exitCode, 0);
}

// Three configurations share one folder: the first generates the values, the second must read the
// same ones back, and the third brings its own, which the stored ones must not replace.
TEST(DevelopmentSettings, GeneratedOnceKeptPrivateAndReused) {
    TempDir dir;
    ServerConfig first;
    first.dataDir = dir.path();
    first.generateTitleId = true;
    applyDevelopmentSettings(first);
    EXPECT_GE(first.serverSecret.size(), 32u);
    EXPECT_TRUE(isValidTitleId(first.titleId));

    struct stat info {};
    ASSERT_EQ(::stat(developmentSettingsFile(first).c_str(), &info), 0);
    // The mask drops the file-type bits from the mode; 0600 leaves reading and writing to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    ServerConfig second;
    second.dataDir = dir.path();
    second.generateTitleId = true;
    applyDevelopmentSettings(second);
    EXPECT_EQ(second.serverSecret, first.serverSecret);
    EXPECT_EQ(second.titleId, first.titleId);

    ServerConfig configured;
    configured.dataDir = dir.path();
    configured.titleId = "BEEF";
    configured.serverSecret = "a-configured-secret-value";
    applyDevelopmentSettings(configured);
    EXPECT_EQ(configured.titleId, "BEEF");
    EXPECT_EQ(configured.serverSecret, "a-configured-secret-value");
}

// Started without a title id, the server takes the game's development one, so that both meet out of
// the box; any other title id is named in a warning that says how a game gets it.
TEST(DevelopmentSettings, TheTitleIdIsTheGamesUnlessOneIsGivenOrAskedFor) {
    // One folder serves all cases, so the title id generated in the third is already stored when
    // the fourth runs, and the given one must still win.
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool generated;  // else the expected title id
        const char* titleId;
    };
    const Case cases[] = {
        {"no title id", {}, false, "C0DE"},
        {"a given title id", {"--title-id", "BEEF"}, false, "BEEF"},
        {"a generated title id", {"--generate-title-id"}, true, ""},
        {"a given title id wins over generating", {"--title-id", "BEEF", "--generate-title-id"}, false, "BEEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto arguments = c.arguments;
        arguments.insert(arguments.end(), {"--data-dir", dir.path().string()});
        auto command = parse(arguments);
        ASSERT_FALSE(command.exitCode);
        applyDevelopmentSettings(command.config);
        EXPECT_TRUE(isValidTitleId(command.config.titleId));
        if (!c.generated) EXPECT_EQ(command.config.titleId, c.titleId);
        const auto warning = titleIdMismatch(command.config);
        // Compared with the id that came out rather than with the kind of case, because a
        // generated id may happen to be C0DE and then needs no warning.
        EXPECT_EQ(warning.has_value(), command.config.titleId != "C0DE");
        if (warning) EXPECT_NE(warning->find(command.config.titleId), std::string::npos) << *warning;
    }
}

}  // namespace
}  // namespace pool::services
