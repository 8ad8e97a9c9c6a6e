// pool-server hosts the chat service with its configured address, port, server secret and clock.
#include "platform/chat/ChatTestRig.h"
#include "services/server/PoolServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace pool::testing::chat;
using pool::platform::chat::ChatClient;
using pool::platform::chat::ChatClientSettings;

namespace {

// Connects `user` with a token of the given expiry and services it until the outcome is known.
void connectWithExpiry(ChatUser& user, std::uint16_t port, const std::string& secret,
                       std::int64_t expiresAt) {
    user.client = std::make_unique<ChatClient>(user.listener, ChatClientSettings{"127.0.0.1", port});
    auto token = *pool::services::RealtimeToken(secret).issue(user.id, kAppId, 0, expiresAt);
    ASSERT_TRUE(user.client->connect(kAppId, "1.0", ChatTestRig::auth(user.id, token)));
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (user.listener.connected == 0 && user.listener.disconnects.empty() &&
           std::chrono::steady_clock::now() < until)
        user.client->service();
}

}  // namespace

TEST(ChatInPoolServer, StartsTheChatServiceWithTheServerSecretAndClock) {
    auto dataDir = std::filesystem::temp_directory_path() /
                   ("pool-chat-server-test-" + std::to_string(std::random_device{}()));
    pool::services::ServerConfig config;
    config.services = {"chat"};
    config.ports.chat = 0;
    config.dataDir = dataDir;
    config.serverSecret = "pool-server-test-secret";
    auto clock = std::make_shared<pool::services::ManualServiceClock>(1000);
    {
        pool::services::PoolServer server(config, clock);
        server.start();
        ASSERT_NE(server.port("chat"), 0);

        ChatUser fresh;
        fresh.id = "A1";
        connectWithExpiry(fresh, server.port("chat"), config.serverSecret,
                          2000);  // long past by the wall clock
        EXPECT_EQ(fresh.listener.connected, 1);

        ChatUser expired;
        expired.id = "B2";
        connectWithExpiry(expired, server.port("chat"), config.serverSecret, 1000);
        ASSERT_EQ(expired.listener.disconnects.size(), 1u);
        EXPECT_EQ(expired.listener.disconnects[0].reason,
                  pool::protocol::chat::CloseReason::AuthenticationFailed);

        server.stop();
        EXPECT_EQ(server.port("chat"), 0);
    }
    std::filesystem::remove_all(dataDir);
}
