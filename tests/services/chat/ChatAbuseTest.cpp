// Attacks on the chat service from outside, bounded in count and time: one host opening many
// connections that never say hello, and the largest presence list the back-end allows.
#include "platform/chat/ChatTestRig.h"
#include "platform/engine/testing/LogCapture.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <map>

using namespace pool::testing::chat;
using pool::protocol::chat::CloseReason;

namespace {

// Many connections from one UDP socket on another loopback address, none of which ever says hello.
class HelloFlood {
  public:
    HelloFlood(std::uint16_t port, std::size_t count) {
        enet_initialize();
        ENetAddress local{};
        enet_address_set_host(&local, "127.0.0.2");
        host_ = enet_host_create(&local, count, pool::protocol::chat::kChannelCount, 0, 0);
        ENetAddress service{};
        enet_address_set_host(&service, "127.0.0.1");
        service.port = port;
        for (std::size_t i = 0; i < count && host_; ++i) enet_host_connect(host_, &service, pool::protocol::chat::kChannelCount, 0);
    }
    ~HelloFlood() {
        if (host_) enet_host_destroy(host_);
        enet_deinitialize();
    }
    bool ready() const { return host_ != nullptr; }

    /// Services the socket for a while, counting what happened to the connections.
    void service(std::chrono::milliseconds during) {
        auto until = std::chrono::steady_clock::now() + during;
        ENetEvent event;
        while (std::chrono::steady_clock::now() < until) {
            if (enet_host_service(host_, &event, 5) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_CONNECT) ++linked;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) ++disconnects[event.data];
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }

    int linked = 0;
    std::map<std::uint32_t, int> disconnects;  // by the service's reason code

  private:
    ENetHost* host_ = nullptr;
};

int linesContaining(const pool::test::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.find(text) != std::string::npos;
    return n;
}

std::string longId(int i) {
    std::string id = "F" + std::to_string(i);
    return id + std::string(pool::protocol::chat::kMaxUserIdBytes - id.size(), 'x');
}

}  // namespace

TEST(ChatAbuse, AHelloFloodFromOneAddressDoesNotKeepAPlayerOut) {
    pool::services::chat::ChatLimits limits;
    limits.maxConnections = 32;  // fewer places than the flood asks for
    limits.helloTimeout = std::chrono::milliseconds(500);
    ChatTestRig rig(limits);
    pool::test::LogCapture log;

    constexpr int kFlood = 60;
    HelloFlood flood(rig.port(), kFlood);
    ASSERT_TRUE(flood.ready());
    auto refused = static_cast<int>(CloseReason::TooManyConnections);
    const int refusedAtLeast = kFlood - 32 - static_cast<int>(limits.maxUnauthenticatedPerAddress);
    auto refusing = std::chrono::steady_clock::now() + kDeadline;
    while (flood.disconnects[refused] < refusedAtLeast && std::chrono::steady_clock::now() < refusing)
        flood.service(std::chrono::milliseconds(50));
    EXPECT_GE(flood.disconnects[refused], refusedAtLeast) << "past the waiting limit of its address, the flood is refused";

    // A player on another address gets in while the flood waits.
    ChatUser& player = rig.connect("A1");
    ASSERT_TRUE(player.client->sendPrivateMessage("A1", "still here"));
    ASSERT_TRUE(rig.pumpUntil([&] { return !player.listener.messages.empty(); }));

    // The ones that were let in to say hello are dropped at the short deadline.
    auto timedOut = static_cast<int>(CloseReason::AuthenticationTimeout);
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (flood.disconnects[timedOut] < static_cast<int>(limits.maxUnauthenticatedPerAddress) &&
           std::chrono::steady_clock::now() < until)
        flood.service(std::chrono::milliseconds(50));
    EXPECT_EQ(flood.disconnects[timedOut], static_cast<int>(limits.maxUnauthenticatedPerAddress));
    EXPECT_TRUE(player.listener.disconnects.empty());
    EXPECT_LT(linesContaining(log, "before hello"), kFlood / 2) << "the flood cannot fill the log";
}

TEST(ChatAbuse, APresenceListOfTheLargestSizeTheBackEndAllows) {
    ChatTestRig rig;
    std::vector<std::string> friends;
    for (int i = 0; i < 500; ++i) friends.push_back(longId(i));
    ChatUser& online = rig.connect(friends[7]);
    ChatUser& a = rig.connect("A1");
    ASSERT_TRUE(a.client->addFriends(friends));
    ASSERT_TRUE(rig.pumpUntil([&] { return a.listener.statuses.size() == 500; }));
    EXPECT_EQ(a.listener.lastStatusOf(friends[7]), 2);
    EXPECT_EQ(a.listener.lastStatusOf(friends[499]), 0);

    // The list is followed: a friend going offline is seen, and the whole list can be dropped.
    online.client->disconnect();
    ASSERT_TRUE(rig.pumpUntil([&] { return a.listener.lastStatusOf(friends[7]) == 0; }));
    ASSERT_TRUE(a.client->removeFriends(friends));
    ASSERT_TRUE(a.client->sendPrivateMessage("A1", "after the list"));
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.messages.empty(); }));
    EXPECT_TRUE(a.listener.disconnects.empty());
}
