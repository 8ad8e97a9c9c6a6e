// A room keeps its members on one I/O thread: players accepted on different threads move to the
// room's when they join, without losing or reordering a frame on the way.
#include "support/RoomTestSupport.h"

#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace proto = pool::protocol::rooms;
using pool::rooms_test::RawSocket;
using pool::rooms_test::ServiceUnderTest;
using pool::rooms_test::quickTimeoutConfig;
using pool::rooms_test::testConfig;
using pool::rooms_test::twoPlayerRoom;

namespace {

// A keep-alive round trip: once its Pong is back, every frame sent before it has been handled,
// on whatever thread the connection is served by now.
void roundTrip(RawSocket& client, std::uint32_t token) {
    client.send(proto::Ping{token});
    auto pong = client.receiveA<proto::Pong>();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->token, token);
}

std::string eventBurst(std::uint8_t code, std::int32_t count) {
    std::string burst;
    for (std::int32_t i = 0; i < count; ++i) burst += proto::encodeFrame(proto::RaiseEvent{code, i});
    return burst;
}

void expectEventsInOrder(RawSocket& client, std::uint8_t code, std::int32_t count, std::int32_t sender) {
    for (std::int32_t i = 0; i < count; ++i) {
        auto event = client.receiveA<proto::EventReceived>();
        ASSERT_TRUE(event) << "event " << i;
        EXPECT_EQ(event->sender, sender);
        EXPECT_EQ(event->code, code);
        ASSERT_EQ(event->content, proto::Value(i)) << "in the order sent";
    }
}

}  // namespace

TEST(RoomThreads, EveryWayOfJoiningBringsThePlayerToTheRoomsThread) {
    auto config = testConfig();
    config.threads = 3;
    ServiceUnderTest server(config);
    // Connections go to the threads in turn, so each room's players start on different threads.
    std::vector<std::unique_ptr<RawSocket>> players;
    for (int i = 0; i < 9; ++i) {
        players.push_back(std::make_unique<RawSocket>(server.port()));
        ASSERT_TRUE(players.back()->authenticate("Player" + std::to_string(i)));
    }
    auto& creator = *players[0];
    auto& randomJoiner = *players[1];
    auto& namedJoiner = *players[2];
    creator.send(proto::CreateRoom{"table", proto::RoomOptions{4, true, true, {{"tbl", std::int32_t{3}}}, {"tbl"}}});
    ASSERT_TRUE(creator.receiveA<proto::RoomJoined>());
    randomJoiner.send(proto::JoinRandomRoom{{{"tbl", std::int32_t{3}}}});
    ASSERT_TRUE(randomJoiner.receiveA<proto::RoomJoined>());
    namedJoiner.send(proto::JoinRoom{"table"});
    ASSERT_TRUE(namedJoiner.receiveA<proto::RoomJoined>());
    // A room made by JoinOrCreate, joined the same way from another thread.
    players[3]->send(proto::JoinOrCreateRoom{"second", twoPlayerRoom()});
    ASSERT_TRUE(players[3]->receiveA<proto::RoomJoined>());
    players[4]->send(proto::JoinOrCreateRoom{"second", twoPlayerRoom()});
    ASSERT_TRUE(players[4]->receiveA<proto::RoomJoined>());
    // A search that creates its room when none waits, and a second one that finds it.
    proto::RoomOptions searched{2, true, true, {{"tbl", std::int32_t{5}}}, {"tbl"}};
    players[6]->send(proto::JoinRandomOrCreateRoom{{{"tbl", std::int32_t{5}}}, searched});
    ASSERT_TRUE(players[6]->receiveA<proto::RoomCreated>());
    players[7]->send(proto::JoinRandomOrCreateRoom{{{"tbl", std::int32_t{5}}}, searched});
    auto found = players[7]->receiveA<proto::RoomJoined>();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->room.players.size(), 2u);
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) roundTrip(*players[i], i);
    EXPECT_EQ(server.service().roomCount(), 3u);
    EXPECT_EQ(server.service().roomsSpanningThreads(), 0u);

    // Leaving one room for another moves the player again; the room it left stays whole.
    namedJoiner.send(proto::LeaveRoom{});
    ASSERT_TRUE(namedJoiner.receiveA<proto::RoomLeft>());
    ASSERT_TRUE(players[5]->createRoom("third"));
    namedJoiner.send(proto::JoinRoom{"third"});
    ASSERT_TRUE(namedJoiner.receiveA<proto::RoomJoined>());
    roundTrip(namedJoiner, 9);
    EXPECT_EQ(server.service().roomCount(), 4u);
    EXPECT_EQ(server.service().roomsSpanningThreads(), 0u);

    // And the moved players still relay both ways.
    randomJoiner.send(proto::RaiseEvent{11, std::int32_t{1}});
    auto atCreator = creator.receiveA<proto::EventReceived>();
    ASSERT_TRUE(atCreator);
    EXPECT_EQ(atCreator->code, 11);
    players[5]->send(proto::RaiseEvent{12, std::int32_t{2}});
    auto atJoiner = namedJoiner.receiveA<proto::EventReceived>();
    ASSERT_TRUE(atJoiner);
    EXPECT_EQ(atJoiner->code, 12);
}

TEST(RoomThreads, FramesAroundTheMoveKeepTheirOrderBothWays) {
    ServiceUnderTest server;  // two threads: the joiner is accepted on the other one
    RawSocket creator(server.port());
    RawSocket joiner(server.port());
    ASSERT_TRUE(creator.authenticate("PlayerA"));
    ASSERT_TRUE(joiner.authenticate("PlayerB"));
    ASSERT_TRUE(creator.createRoom("duel"));

    // The join and the events behind it in one write: the events are read with the join, on the
    // thread the joiner leaves, and must be handled after it, on the room's.
    constexpr std::int32_t kEvents = 200;  // within the frame rate limit of a second
    joiner.sendBytes(proto::encodeFrame(proto::JoinRoom{"duel"}) + eventBurst(21, kEvents));
    auto entered = creator.receiveA<proto::PlayerEntered>();
    ASSERT_TRUE(entered);
    // The creator answers at once, while the joiner may still be on its way.
    creator.sendBytes(eventBurst(22, kEvents));
    expectEventsInOrder(creator, 21, kEvents, entered->player.actor);

    auto joined = joiner.receive();
    ASSERT_TRUE(joined);
    ASSERT_TRUE(std::holds_alternative<proto::RoomJoined>(*joined)) << "RoomJoined comes before any event of the room";
    expectEventsInOrder(joiner, 22, kEvents, std::get<proto::RoomJoined>(*joined).room.masterActor);
    roundTrip(joiner, 1);
    EXPECT_EQ(server.service().roomsSpanningThreads(), 0u);
}

TEST(RoomThreads, APlayerMovingTwiceInOneReadKeepsItsOrderAndItsWatchdog) {
    auto config = quickTimeoutConfig();
    config.threads = 3;
    // The mover says nothing from its burst to its ping while the others read: room for a slow machine.
    config.readTimeout = std::chrono::seconds(3);
    ServiceUnderTest server(config);
    RawSocket first(server.port());   // thread 0
    RawSocket second(server.port());  // thread 1
    RawSocket mover(server.port());   // thread 2
    ASSERT_TRUE(first.authenticate("PlayerA"));
    ASSERT_TRUE(second.authenticate("PlayerB"));
    ASSERT_TRUE(mover.authenticate("PlayerC"));
    ASSERT_TRUE(first.createRoom("a"));
    ASSERT_TRUE(second.createRoom("b"));

    // Into room a (thread 0), out again and into room b (thread 1) before thread 0 has run anything
    // of the session's but the frames behind the first join.
    constexpr std::int32_t kEvents = 50;
    mover.sendBytes(proto::encodeFrame(proto::JoinRoom{"a"}) + proto::encodeFrame(proto::LeaveRoom{}) +
                    proto::encodeFrame(proto::JoinRoom{"b"}) + eventBurst(23, kEvents));
    ASSERT_TRUE(first.receiveA<proto::PlayerEntered>());
    ASSERT_TRUE(first.receiveA<proto::PlayerLeft>());
    auto entered = second.receiveA<proto::PlayerEntered>();
    ASSERT_TRUE(entered);
    expectEventsInOrder(second, 23, kEvents, entered->player.actor);
    auto joinedA = mover.receiveA<proto::RoomJoined>();
    ASSERT_TRUE(joinedA);
    EXPECT_EQ(joinedA->room.name, "a");
    ASSERT_TRUE(mover.receiveA<proto::RoomLeft>());
    auto joinedB = mover.receiveA<proto::RoomJoined>();
    ASSERT_TRUE(joinedB);
    EXPECT_EQ(joinedB->room.name, "b");
    roundTrip(mover, 1);
    EXPECT_EQ(server.service().roomsSpanningThreads(), 0u);

    // The read time-out still watches the player on the thread it ended on.
    auto closing = mover.receiveA<proto::Closing>(std::chrono::seconds(10));
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::Timeout));
}

TEST(RoomThreads, AJoinThatCannotMoveNowStillHandlesTheFramesBehindIt) {
    auto config = testConfig();  // two threads, taken in turn by the connections
    config.maxQueuedBytes = 64 * 1024 * 1024;
    config.maxEventsPerSecond = 1e6;
    config.frameBurst = 1e6;
    ServiceUnderTest server(config);
    RawSocket stalled(server.port());  // thread 0; it reads nothing until the end
    RawSocket host(server.port());     // thread 1
    RawSocket flooder(server.port());  // thread 0
    ASSERT_TRUE(stalled.authenticate("PlayerA"));
    ASSERT_TRUE(host.authenticate("PlayerB"));
    ASSERT_TRUE(flooder.authenticate("PlayerC"));
    ASSERT_TRUE(host.createRoom("target"));
    ASSERT_TRUE(flooder.createRoom("flood"));
    stalled.send(proto::JoinRoom{"flood"});
    ASSERT_TRUE(flooder.receiveA<proto::PlayerEntered>());

    // Far more than the socket buffers hold, so the stalled player's flush waits for it to read;
    // the flooder's round trip shows every event of the flood has been handed to that flush.
    std::string flood;
    for (int i = 0; i < 16000; ++i) flood += proto::encodeFrame(proto::RaiseEvent{13, std::string(1000, 'x')});
    flooder.sendBytes(flood);
    roundTrip(flooder, 1);

    // Its connection cannot move to the target room's thread while a flush waits; the event behind
    // the join must reach the room all the same, though the player sends nothing more.
    stalled.sendBytes(proto::encodeFrame(proto::LeaveRoom{}) + proto::encodeFrame(proto::JoinRoom{"target"}) +
                      proto::encodeFrame(proto::RaiseEvent{31, std::int32_t{7}}));
    auto entered = host.receiveA<proto::PlayerEntered>();
    ASSERT_TRUE(entered);
    auto event = host.receiveA<proto::EventReceived>();
    ASSERT_TRUE(event) << "the event behind the join";
    EXPECT_EQ(event->sender, entered->player.actor);
    EXPECT_EQ(event->code, 31);
    EXPECT_EQ(server.service().roomsSpanningThreads(), 1u) << "the stalled player stayed on its thread";
}
