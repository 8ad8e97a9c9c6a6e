// pool-server hosts the chat service with its configured address, port and server secret.
#include "platform/chat/ChatTestRig.h"
#include "services/server/PoolServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace pool::testing::chat;

TEST(ChatInPoolServer, StartsTheChatServiceWithTheServerSecret) {
    auto dataDir = std::filesystem::temp_directory_path() / ("pool-chat-server-test-" + std::to_string(std::random_device{}()));
    pool::services::ServerConfig config;
    config.services = {"chat"};
    config.ports.chat = 0;
    config.dataDir = dataDir;
    config.serverSecret = "pool-server-test-secret";
    {
        pool::services::PoolServer server(config);
        server.start();
        ASSERT_NE(server.port("chat"), 0);

        ChatUser user;
        user.id = "A1";
        user.client = std::make_unique<pool::platform::chat::ChatClient>(
            user.listener, pool::platform::chat::ChatClientSettings{"127.0.0.1", server.port("chat")});
        ASSERT_TRUE(user.client->connect(kAppId, "1.0", ChatTestRig::auth("A1", ChatTestRig::token("A1", config.serverSecret))));
        auto until = std::chrono::steady_clock::now() + kDeadline;
        while (user.listener.connected == 0 && user.listener.disconnects.empty() && std::chrono::steady_clock::now() < until)
            user.client->service();
        EXPECT_EQ(user.listener.connected, 1);
        EXPECT_TRUE(user.listener.disconnects.empty());
        server.stop();
        EXPECT_EQ(server.port("chat"), 0);
    }
    std::filesystem::remove_all(dataDir);
}
