// pool-server's composition in-process, and the real binary surviving kill -9 with every
// acknowledged write on disk.

#include "platform/backend/ClientHarness.h"
#include "services/server/PoolServer.h"
#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"
#include "support/HttpTestClient.h"
#include "support/TestPoolServer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>

// posix_spawn takes the child's environment as an argument. POSIX leaves this declaration to the
// program, and passing the variable on gives the spawned server the same environment as the test.
extern char** environ;

namespace pool::testing {
namespace {

using platform::backend::FriendInfo;

// A service that was not asked for reports port 0, which is how the tests tell started from not
// started.
TEST(PoolServer, StartsOnlyTheServicesAskedFor) {
    TestPoolServer server([](services::ServerConfig& c) { c.services = {"backend", "rooms", "chat"}; });
    EXPECT_NE(server.server().port("backend"), 0);
    EXPECT_EQ(server.server().port("social"), 0);

    // Without the stand-in here, social logins say the network cannot be reached.
    ClientHarness player{server.backendUrl()};
    // await gives the client a success and a failure callback and turns whichever is called into
    // one result, so a refused login arrives here as an error with its HTTP status.
    auto login = player.await<platform::backend::LoginResult>(
        [&](auto ok, auto fail) { player.client().loginWithSocialToken("some-token", true, ok, fail); });
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error->httpStatus, 502);
    // A guest login does not involve the social network, so the same client still gets in after
    // the failed social login.
    EXPECT_TRUE(player.guestLogin("device").ok());
}

// The first server holds its port for the whole test, so the second one's bind must collide. The
// social port is then asked for to show that a failed start leaves no service listening.
TEST(PoolServer, APortInUseStopsTheStartAndWhatHadStarted) {
    TestPoolServer first;
    TempFolder folder;
    auto config = testServerConfig(folder.path());
    config.ports.backend = first.server().port("backend");
    services::PoolServer second(config);
    EXPECT_THROW(second.start(), std::runtime_error);
    EXPECT_EQ(second.port("social"), 0);
}

// The callback sets only the ports file; the database and outbox are expected to be resolved to
// places below the data folder.
TEST(PoolServer, ResolvesPathsAndWritesThePortsFile) {
    TestPoolServer server([](services::ServerConfig& c) { c.portsFile = c.dataDir / "ports"; });
    const auto& config = server.config();
    EXPECT_EQ(config.database, config.dataDir / "pool.sqlite3");
    EXPECT_EQ(config.mail.outbox, config.dataDir / "outbox");
    std::ifstream ports(config.portsFile);
    std::stringstream text;
    text << ports.rdbuf();
    // The file has one "name = port" entry per service, the same shape that waitForBackendPort
    // takes apart below.
    EXPECT_NE(text.str().find("backend = " + std::to_string(server.server().port("backend"))), std::string::npos);
    EXPECT_NE(text.str().find("social = " + std::to_string(server.server().port("social"))), std::string::npos);
}

// The real pool-server binary as a child process.
class ServerProcess {
public:
    // The old ports file goes first: a restart uses the same path, and waitForBackendPort would
    // otherwise return the port of the dead process. posix_spawn wants mutable char pointers,
    // hence the named strings, which only have to live until the call returns. If spawning fails,
    // pid_ stays -1 and the wait for the port runs out with 0.
    ServerProcess(const std::filesystem::path& config, const std::filesystem::path& portsFile) : portsFile_(portsFile) {
        std::filesystem::remove(portsFile);
        std::string binary = POOL_SERVER_BINARY, configFlag = "--config", configPath = config.string();
        char* argv[] = {binary.data(), configFlag.data(), configPath.data(), nullptr};
        if (posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    // Covers a test that returns early on a failed ASSERT, so that no server outlives it. After an
    // explicit kill9() pid_ is -1 and nothing is signalled again.
    ~ServerProcess() {
        if (pid_ > 0) kill9();
    }

    /// The back-end port once the server writes its ports file; 0 after 20 s without.
    std::uint16_t waitForBackendPort() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Opened anew on each round, because the file may not exist yet or may still lack the
            // entry. Extraction splits "backend = 41234" into a name, the sign and a number; the
            // inner loop ends at the first entry that does not fit or at the end, and the next
            // round starts over.
            std::ifstream in(portsFile_);
            std::string name, equals;
            int port = 0;
            while (in >> name >> equals >> port) {
                if (name == "backend") return static_cast<std::uint16_t>(port);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // SIGKILL cannot be caught, so the server runs no shutdown code. Call this only while a child
    // is running: with pid_ at -1, kill would address every process the caller may signal. The
    // tests call it after a port was found, which a failed spawn never yields.
    void kill9() {
        ::kill(pid_, SIGKILL);
        // Waiting reaps the child and returns only once it has ended, so its port and database
        // files are free before a second process starts on them. The exit status itself is not
        // looked at.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path portsFile_;
    // Above 0 only while a child is running; -1 before the spawn, after a failed one and after
    // kill9().
    pid_t pid_ = -1;
};

// Two processes run one after the other on the same configuration and data folder. Whatever the
// second one knows about the player must have come from the disk, since the first had no chance to
// shut down.
TEST(PoolServerProcess, AcknowledgedWritesSurviveKill9) {
    TempFolder folder;
    auto configFile = folder.path() / "server.toml";
    auto portsFile = folder.path() / "ports";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server reads it. Port 0 lets the system choose, which makes the ports file the way to learn
    // the address.
    std::ofstream(configFile) << "services = [\"backend\"]\n"
                              << "data_dir = \"" << folder.path().string() << "\"\n"
                              << "ports_file = \"" << portsFile.string() << "\"\n"
                              << "title_id = \"" << kTestTitleId << "\"\nserver_secret = \"" << kTestSecret << "\"\n"
                              << "log_level = \"warn\"\n[ports]\nbackend = 0\n"
                              << "[backend.password_hash]\nops_limit = 1\nmem_limit_bytes = 8192\n";

    std::string playerId, friendId;
    constexpr int kWrites = 60;
    {
        ServerProcess server(configFile, portsFile);
        auto port = server.waitForBackendPort();
        ASSERT_NE(port, 0) << "pool-server did not start";
        std::string url = "http://127.0.0.1:" + std::to_string(port);
        ClientHarness other{url};
        friendId = other.guestLogin("friend-device").value->playerId;
        ClientHarness player{url};
        auto login = player.guestLogin("durable-device");
        ASSERT_TRUE(login.ok());
        playerId = login.value->playerId;
        ASSERT_TRUE(player.awaitDone([&](auto ok, auto fail) { player.client().addFriend(friendId, ok, fail); }).ok());
        // Each write replaces PlayerName and adds a key of its own. After the last round
        // PlayerName is "59" and k0 to k59 exist, so the checks below see both a lost overwrite
        // and a lost insert.
        for (int i = 0; i < kWrites; ++i) {
            // The loop goes on only after a success answer, so every write counted here was
            // acknowledged before the kill.
            ASSERT_TRUE(player.updateUserData({{"PlayerName", std::to_string(i)}, {"k" + std::to_string(i), "v"}}).ok());
        }
        // The last write was acknowledged: kill at once, no chance to flush anything more.
        server.kill9();
    }

    ServerProcess restarted(configFile, portsFile);
    auto port = restarted.waitForBackendPort();
    ASSERT_NE(port, 0) << "pool-server did not restart on its database";
    ClientHarness player{"http://127.0.0.1:" + std::to_string(port)};
    auto login = player.guestLogin("durable-device");
    ASSERT_TRUE(login.ok());
    // A lost account would be created again by this login and show up as new, with another player
    // id.
    EXPECT_FALSE(login.value->newlyCreated);
    EXPECT_EQ(login.value->playerId, playerId);
    auto data = player.userData(playerId);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data.value->at("PlayerName").value, std::to_string(kWrites - 1));
    for (int i = 0; i < kWrites; ++i) EXPECT_TRUE(data.value->contains("k" + std::to_string(i))) << i;
    auto friends = player.await<std::vector<FriendInfo>>(
        [&](auto ok, auto fail) { player.client().getFriendsList(false, ok, fail); });
    ASSERT_TRUE(friends.ok());
    ASSERT_EQ(friends.value->size(), 1u);
    EXPECT_EQ(friends.value->at(0).playerId, friendId);
}

// A lone node with rooms: a match whose stakes were taken when the process died has lost its
// room, and its stakes go back when the node starts again; a match paid out before stays paid.
TEST(PoolServerProcess, AKill9BetweenStakeAndPayoutLosesNothingAndPaysNothingTwice) {
    namespace econ = protocol::economy;
    using nlohmann::json;
    TempFolder folder;
    auto configFile = folder.path() / "server.toml";
    auto portsFile = folder.path() / "ports";
    std::ofstream(configFile) << "services = [\"backend\", \"rooms\"]\n"
                              << "data_dir = \"" << folder.path().string() << "\"\n"
                              << "ports_file = \"" << portsFile.string() << "\"\n"
                              << "title_id = \"" << kTestTitleId << "\"\nserver_secret = \"" << kTestSecret << "\"\n"
                              << "log_level = \"warn\"\n[ports]\nbackend = 0\nrooms = 0\n";
    // Derived from the same secret that the configuration file gives the child, so the key matches
    // the one the server expects from a service.
    const std::string key = services::deriveServiceKey(kTestSecret, econ::kServiceKeyPurpose);
    const HttpHeaders asService = {{std::string(econ::kServiceKeyHeader), key}};
    // Returns the status and the parsed body. No answer at all becomes status 0, and the false
    // passed to parse makes a body that is not JSON a discarded value instead of an exception.
    auto call = [](HttpTestClient& http, std::string_view route, const json& body, const HttpHeaders& headers) {
        auto answer = http.post(std::string(route), body.dump(), "application/json", headers);
        return answer ? std::make_pair(answer->status, json::parse(answer->body, nullptr, false))
                      : std::make_pair(0, json());
    };
    struct Account {
        std::string id, ticket;
    };
    // Logs in with a custom id, creating the account, and claims the starting grant, so that each
    // player has coins to stake.
    auto account = [&](HttpTestClient& http, const std::string& device) {
        auto login = call(http, "/client/login-with-custom-id",
                          {{"titleId", kTestTitleId}, {"customId", device}, {"createAccount", true}}, {});
        Account a{login.second.value("playerId", ""), login.second.value("sessionTicket", "")};
        call(http, econ::route::kClaimStartingGrant, {{"requestId", "grant"}}, {{"X-Session-Ticket", a.ticket}});
        return a;
    };
    // Falls back to -1 when the answer has no balance, which matches none of the expected amounts.
    auto balance = [&](HttpTestClient& http, const Account& a) {
        return call(http, econ::route::kGetCoinHistory, json::object(), {{"X-Session-Ticket", a.ticket}})
            .second.value("balance", std::int64_t{-1});
    };
    auto url = [](std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); };

    // Declared outside the block because the same tickets are used again after the restart; the
    // sessions have to outlive the process too.
    Account anna, bob;
    {
        ServerProcess server(configFile, portsFile);
        auto port = server.waitForBackendPort();
        ASSERT_NE(port, 0) << "pool-server did not start";
        HttpTestClient http(url(port));
        anna = account(http, "anna-device");
        bob = account(http, "bob-device");
        json players = {anna.id, bob.id};
        ASSERT_EQ(call(http, econ::route::kOpenMatch, {{"matchId", "paid"}, {"players", players}, {"stake", 100}}, asService).first, 200);
        ASSERT_EQ(call(http, econ::route::kSettleMatch, {{"matchId", "paid"}, {"winner", anna.id}}, asService).first, 200);
        ASSERT_EQ(call(http, econ::route::kOpenMatch, {{"matchId", "open"}, {"players", players}, {"stake", 100}}, asService).first, 200);
        // Both began with 500. The paid match took 100 from each and gave Anna 200, leaving 600
        // and 400; the stakes of the open match then bring them to 500 and 300.
        ASSERT_EQ(balance(http, anna), 500);
        ASSERT_EQ(balance(http, bob), 300);
        server.kill9();  // the stakes of "open" are taken and acknowledged; no payout yet
    }

    ServerProcess restarted(configFile, portsFile);
    auto port = restarted.waitForBackendPort();
    ASSERT_NE(port, 0) << "pool-server did not restart on its database";
    HttpTestClient http(url(port));
    EXPECT_EQ(balance(http, anna), 600) << "the open match's stake came back";
    EXPECT_EQ(balance(http, bob), 400);
    // The stakes have gone back, so the match can no longer be settled; a payout now would come on
    // top of the refund.
    auto late = call(http, econ::route::kSettleMatch, {{"matchId", "open"}, {"winner", bob.id}}, asService);
    EXPECT_EQ(late.first, 409);
    EXPECT_EQ(late.second.value("error", ""), "MatchClosed");
    // Repeating a settlement is answered with success, so a caller that missed the first answer
    // can ask again; the balances below show that no coins move.
    EXPECT_EQ(call(http, econ::route::kSettleMatch, {{"matchId", "paid"}, {"winner", anna.id}}, asService).first, 200)
        << "the paid match answers as before";
    EXPECT_EQ(balance(http, anna), 600) << "and pays nothing twice";
    EXPECT_EQ(balance(http, bob), 400);
}

}  // namespace
}  // namespace pool::testing
