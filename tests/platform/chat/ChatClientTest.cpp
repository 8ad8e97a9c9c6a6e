// The client on its own: what it refuses, how it reports the end of a connection, and what it
// does with a service that sends nonsense.
#include "platform/chat/ChatTestRig.h"

#include "protocol/chat/ChatFrames.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <thread>

using namespace pool::testing::chat;
using pool::platform::chat::ChatClient;
using pool::platform::chat::ChatClientSettings;
using pool::platform::chat::ChatDisconnectCause;
using pool::platform::chat::ChatState;

TEST(ChatClient, RefusesOperationsUntilConnected) {
    RecordingListener listener;
    // No service is needed here: each call has to be refused by the client itself, through its
    // return value.
    ChatClient client(listener, ChatClientSettings{"127.0.0.1", 9, std::chrono::milliseconds(1000)});
    EXPECT_FALSE(client.subscribe({"invitationsChannel"}));
    EXPECT_FALSE(client.setOnlineStatus(2));
    EXPECT_FALSE(client.addFriends({"B2"}));
    EXPECT_FALSE(client.sendPrivateMessage("B2", "hi"));
    EXPECT_FALSE(client.connect(kAppId, "1.0", {"not a player id", {}}));
    EXPECT_EQ(client.state(), ChatState::Disconnected);
    EXPECT_TRUE(listener.states.empty()) << "nothing is reported outside service()";
}

TEST(ChatClient, RefusesBadIdsAndASecondConnect) {
    ChatTestRig rig;
    ChatUser& a = rig.connect("A1");
    EXPECT_FALSE(rig.startConnect(a, ChatTestRig::token("A1")));
    EXPECT_FALSE(a.client->sendPrivateMessage("B:2", "x"));
    // One bad entry refuses the whole list, although "B2" alone would be a valid id.
    EXPECT_FALSE(a.client->addFriends({"B2", ""}));
    EXPECT_FALSE(a.client->removeFriends({"B 2"}));
    EXPECT_FALSE(a.client->sendPrivateMessage("B2", std::string(70000, 'x'))) << "too long for the wire";
    EXPECT_TRUE(a.client->canChat()) << "refused calls send nothing";
}

TEST(ChatClient, ReportsAServiceThatNeverAnswers) {
    std::uint16_t silentPort = 0;
    {
        // The inner block destroys the rig, and with it the service, before the client connects.
        // The port number has to be copied out first.
        ChatTestRig rig;  // a port that was just free, with nobody on it now
        silentPort = rig.port();
    }
    RecordingListener listener;
    // The 300 ms limit is far below kDeadline, so the loop normally ends through the client's own
    // report and the deadline only catches a client that never gives up.
    ChatClient client(listener, ChatClientSettings{"127.0.0.1", silentPort, std::chrono::milliseconds(300)});
    // A true result means only that the attempt has started; the failure arrives later through the
    // listener, during service().
    ASSERT_TRUE(client.connect(kAppId, "1.0", ChatTestRig::auth("A1", "t")));
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (listener.disconnects.empty() && std::chrono::steady_clock::now() < until) {
        client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listener.disconnects.size(), 1u);
    EXPECT_EQ(listener.disconnects[0].cause, ChatDisconnectCause::ConnectFailed);
    EXPECT_EQ(client.state(), ChatState::Disconnected);
}

TEST(ChatClient, DisconnectIsReportedFromService) {
    ChatTestRig rig;
    ChatUser& a = rig.connect("A1");
    // disconnect() changes the state at once but leaves the callback to a later service(), hence
    // the pumping before the listener is checked.
    a.client->disconnect();
    EXPECT_EQ(a.client->state(), ChatState::Disconnecting);
    EXPECT_FALSE(a.client->canChat());
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.disconnects.empty(); }));
    EXPECT_EQ(a.listener.disconnects[0].cause, ChatDisconnectCause::ClientDisconnect);
    EXPECT_EQ(a.listener.states.back(), ChatState::Disconnected);

    // Leaving while the link is still being set up ends it at the next service().
    ChatUser& b = rig.add("B2");
    ASSERT_TRUE(rig.startConnect(b, ChatTestRig::token("B2")));
    // Nothing has serviced this client since startConnect(), so the connection cannot be up yet.
    b.client->disconnect();
    EXPECT_TRUE(b.listener.disconnects.empty());
    // A single service() call instead of pumpUntil(): the end of an unfinished attempt must be
    // reported without waiting for the other side.
    b.client->service();
    ASSERT_EQ(b.listener.disconnects.size(), 1u);
    EXPECT_EQ(b.listener.disconnects[0].cause, ChatDisconnectCause::ClientDisconnect);
    EXPECT_TRUE(rig.startConnect(b, ChatTestRig::token("B2"))) << "and it may connect again at once";
    ASSERT_TRUE(rig.pumpUntil([&] { return b.listener.connected == 1; }));
}

TEST(ChatClient, AListenerMayDestroyTheClientWhileFramesAreQueued) {
    ChatTestRig rig;
    ChatUser& a = rig.connect("A1");
    ChatUser& b = rig.connect("B2");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.client->sendPrivateMessage("B2", std::to_string(i)));
    // The client is destroyed inside its own callback, while its service() is still on the call
    // stack. The listener and this hook live on in ChatUser, and pumpOnce() skips a user whose
    // client is null.
    b.listener.whenMessage = [&](const MessageSeen&) { b.client.reset(); };
    ASSERT_TRUE(rig.pumpUntil([&] { return !b.client; }));
    EXPECT_EQ(b.listener.messages.size(), 1u) << "nothing is delivered after the client is gone";
}

namespace {

// A fake chat service that answers the hello with bytes no service sends.
class BrokenService {
public:
    BrokenService() {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        // The port was left at zero, so the system picks a free one, and the next line reads the
        // chosen port back from the host.
        host_ = enet_host_create(&address, 4, 1, 0, 0);
        port_ = host_->address.port;
        thread_ = std::thread([this] { run(); });
    }
    ~BrokenService() {
        // The order matters: the flag ends the loop, join() waits for it, and only then may the
        // host be destroyed, since run() would otherwise use a freed host.
        stop_ = true;
        thread_.join();
        enet_host_destroy(host_);
        enet_deinitialize();
    }
    std::uint16_t port() const { return port_; }

private:
    void run() {
        ENetEvent event;
        while (!stop_) {
            // Zero means that 5 ms passed without an event, a negative value that servicing
            // failed. Both return to the loop condition, so the destructor's join() does not wait
            // long for a quiet thread.
            if (enet_host_service(host_, &event, 5) <= 0) continue;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            // A received packet belongs to the receiver and must be destroyed here, while the
            // packet sent below passes to ENet once it is queued.
            enet_packet_destroy(event.packet);
            const std::uint8_t garbage[] = {0x84, 0, 200, 'B'};
            enet_peer_send(event.peer, 0, enet_packet_create(garbage, sizeof garbage, ENET_PACKET_FLAG_RELIABLE));
            // Sends the queued reply now instead of at the next enet_host_service() call.
            enet_host_flush(host_);
        }
    }
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    // Atomic because the destructor writes it on the test's thread while run() reads it on its
    // own.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST(ChatClient, DropsAServiceThatSendsAnUnreadableFrame) {
    BrokenService broken;
    RecordingListener listener;
    ChatClient client(listener, ChatClientSettings{"127.0.0.1", broken.port(), std::chrono::milliseconds(5000)});
    ASSERT_TRUE(client.connect(kAppId, "1.0", ChatTestRig::auth("A1", "t")));
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (listener.disconnects.empty() && std::chrono::steady_clock::now() < until) {
        client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listener.disconnects.size(), 1u);
    EXPECT_EQ(listener.disconnects[0].cause, ChatDisconnectCause::ServerProtocolError);
    EXPECT_NE(listener.disconnects[0].message.find("truncated string"), std::string::npos)
        << listener.disconnects[0].message;
    // The bad frame must end the attempt before the client ever reports itself connected.
    EXPECT_EQ(listener.connected, 0);
}
