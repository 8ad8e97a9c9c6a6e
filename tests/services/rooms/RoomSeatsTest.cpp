// Seats that outlive their connection, through raw frames: a player whose link drops keeps its
// seat for the grace time, takes it back on a new connection with its token, gets what it missed
// once and in order, and re-sends only what the service did not handle.
#include "support/RoomTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace proto = pool::protocol::rooms;
using pool::rooms_test::RawSocket;
using pool::rooms_test::ServiceUnderTest;
using pool::rooms_test::testConfig;

namespace {

constexpr const char* kRoom = "duel";

std::int32_t refusalCode(proto::ResumeRefusal code) { return static_cast<std::int32_t>(code); }

// A connection that asked for its seats to be held.
std::unique_ptr<RawSocket> holdingClient(std::uint16_t port, const std::string& player) {
    auto socket = std::make_unique<RawSocket>(port);
    EXPECT_TRUE(socket->authenticate(player));
    socket->send(proto::HoldSeats{});
    auto held = socket->receiveA<proto::SeatsHeld>();
    EXPECT_TRUE(held);
    return socket;
}

// A (the creator) and B in one room, both holding their seats; A's token kept.
struct SeatedPair {
    explicit SeatedPair(std::uint16_t port) : port(port), a(holdingClient(port, "PlayerA")), b(holdingClient(port, "PlayerB")) {
        EXPECT_TRUE(a->createRoom(kRoom));
        auto granted = a->receiveA<proto::SeatGranted>();
        EXPECT_TRUE(granted);
        if (granted) tokenA = granted->token;
        b->send(proto::JoinRoom{kRoom});
        EXPECT_TRUE(b->receiveA<proto::RoomJoined>());
        EXPECT_TRUE(b->receiveA<proto::SeatGranted>());
        EXPECT_TRUE(a->receiveA<proto::PlayerEntered>());  // A's room frame 1
    }
    // Drops A's connection without a word; B learns that A's seat is held.
    void dropA() {
        a.reset();
        auto held = b->receiveA<proto::PlayerHeld>();
        ASSERT_TRUE(held);
        EXPECT_EQ(held->player.name, "PlayerA");
    }
    std::uint16_t port;
    std::unique_ptr<RawSocket> a;
    std::unique_ptr<RawSocket> b;
    std::string tokenA;
};

std::int32_t eventValue(const proto::Message& m) {
    const auto* event = std::get_if<proto::EventReceived>(&m);
    return event ? std::get<std::int32_t>(event->content) : -1;
}

}  // namespace

TEST(RoomSeats, AResumedSeatGetsWhatItMissedOnceAndInOrder) {
    ServiceUnderTest server;
    SeatedPair pair(server.port());
    for (std::int32_t i = 1; i <= 3; ++i) pair.b->send(proto::RaiseEvent{7, i});
    for (std::int32_t i = 1; i <= 2; ++i) pair.a->send(proto::RaiseEvent{8, i});
    for (std::int32_t i = 1; i <= 2; ++i) {
        auto m = pair.b->receiveA<proto::EventReceived>();
        ASSERT_TRUE(m);
        EXPECT_EQ(std::get<std::int32_t>(m->content), i);
    }
    // A read B's first event only: it has received room frames 1 (PlayerEntered) and 2.
    ASSERT_EQ(eventValue(*pair.a->receive()), 1);
    pair.dropA();
    for (std::int32_t i = 4; i <= 6; ++i) pair.b->send(proto::RaiseEvent{7, i});

    RawSocket back(pair.port);
    ASSERT_TRUE(back.authenticate("PlayerA"));
    back.send(proto::ResumeSeat{kRoom, pair.tokenA, 2});
    auto resumed = back.receive();
    ASSERT_TRUE(resumed);
    const auto* seat = std::get_if<proto::SeatResumed>(&*resumed);
    ASSERT_TRUE(seat) << proto::messageName(*resumed);
    EXPECT_EQ(seat->handled, 2u) << "both of A's events were handled before the drop";
    EXPECT_EQ(seat->room.name, kRoom);
    EXPECT_EQ(seat->room.localActor, 1);
    EXPECT_EQ(seat->room.players.size(), 2u);
    for (std::int32_t i = 2; i <= 6; ++i) {
        auto m = back.receive();
        ASSERT_TRUE(m);
        EXPECT_EQ(eventValue(*m), i) << "the missed events come once, in order: " << proto::messageName(*m);
    }
    auto returned = pair.b->receiveA<proto::PlayerBack>();
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->player.actor, 1);

    // The room goes on both ways, with nothing doubled in between.
    pair.b->send(proto::RaiseEvent{7, std::int32_t{7}});
    auto next = back.receive();
    ASSERT_TRUE(next);
    EXPECT_EQ(eventValue(*next), 7);
    back.send(proto::RaiseEvent{8, std::int32_t{3}});
    auto fromA = pair.b->receiveA<proto::EventReceived>();
    ASSERT_TRUE(fromA);
    EXPECT_EQ(fromA->sender, 1);
    EXPECT_EQ(std::get<std::int32_t>(fromA->content), 3);
    // A has now received 7 room frames and sent 3.
    back.send(proto::Ack{7});
    auto acked = back.receiveA<proto::Acked>();
    ASSERT_TRUE(acked);
    EXPECT_EQ(acked->handled, 3u);
}

// A match may start while a player's link is down: its held seat gets the start when it comes
// back, once, and its own load, handled before the drop, is not asked for again.
TEST(RoomSeats, AMatchThatStartsWhileASeatIsHeldReachesItOnItsReturn) {
    ServiceUnderTest server;
    SeatedPair pair(server.port());
    pair.a->send(proto::MatchLoaded{});
    pair.a->send(proto::Ping{1});
    ASSERT_TRUE(pair.a->receiveA<proto::Pong>());  // the load is handled
    pair.dropA();
    pair.b->send(proto::MatchLoaded{});
    auto started = pair.b->receiveA<proto::MatchStarted>();
    ASSERT_TRUE(started) << "a held seat's load still counts";
    EXPECT_EQ(started->match, 1);

    RawSocket back(pair.port);
    ASSERT_TRUE(back.authenticate("PlayerA"));
    back.send(proto::ResumeSeat{kRoom, pair.tokenA, 1});  // it had PlayerEntered only
    auto resumed = back.receiveA<proto::SeatResumed>();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->handled, 1u) << "the load before the drop was handled";
    auto missed = back.receive();
    ASSERT_TRUE(missed);
    const auto* start = std::get_if<proto::MatchStarted>(&*missed);
    ASSERT_TRUE(start) << proto::messageName(*missed);
    EXPECT_EQ(start->match, 1);
    back.send(proto::Ping{2});
    auto after = back.receive();
    ASSERT_TRUE(after);
    EXPECT_TRUE(std::holds_alternative<proto::Pong>(*after)) << "the start came twice: " << proto::messageName(*after);
}

TEST(RoomSeats, OnlyItsPlayerWithItsTokenTakesAHeldSeatAndNobodyJoinsMeanwhile) {
    ServiceUnderTest server;
    SeatedPair pair(server.port());
    pair.dropA();

    auto other = holdingClient(pair.port, "PlayerC");
    struct Case {
        const char* name;
        proto::ResumeSeat request;
        proto::ResumeRefusal expected;
    };
    const Case cases[] = {
        {"a wrong token", {kRoom, std::string(32, '0'), 1}, proto::ResumeRefusal::NoSuchSeat},
        {"an empty token", {kRoom, "", 1}, proto::ResumeRefusal::NoSuchSeat},
        {"another room", {"elsewhere", pair.tokenA, 1}, proto::ResumeRefusal::NoSuchSeat},
        {"another player with the right token", {kRoom, pair.tokenA, 1}, proto::ResumeRefusal::NotYourSeat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other->send(c.request);
        auto refused = other->receiveA<proto::ResumeRefused>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, refusalCode(c.expected));
        EXPECT_FALSE(refused->message.empty());
    }
    other->send(proto::JoinRoom{kRoom});
    auto failed = other->receiveA<proto::OperationFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, static_cast<std::int32_t>(proto::FailureCode::SeatHeld));
    other->send(proto::JoinRandomRoom{});
    failed = other->receiveA<proto::OperationFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, static_cast<std::int32_t>(proto::FailureCode::NoMatchFound));

    // None of that cost A its seat.
    RawSocket back(pair.port);
    ASSERT_TRUE(back.authenticate("PlayerA"));
    back.send(proto::ResumeSeat{kRoom, pair.tokenA, 1});
    EXPECT_TRUE(back.receiveA<proto::SeatResumed>());
    EXPECT_TRUE(pair.b->receiveA<proto::PlayerBack>());
}

TEST(RoomSeats, AResumeOnANewConnectionClosesTheOldOneTheRoomNeverSawGo) {
    ServiceUnderTest server;
    SeatedPair pair(server.port());
    // A's link is dead but the service has not noticed: A comes back before any time-out.
    RawSocket back(pair.port);
    ASSERT_TRUE(back.authenticate("PlayerA"));
    back.send(proto::ResumeSeat{kRoom, pair.tokenA, 1});
    EXPECT_TRUE(back.receiveA<proto::SeatResumed>());
    auto closing = pair.a->receiveA<proto::Closing>();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::SeatResumedElsewhere));
    // B never saw A held, and its next frame is A's event on the new connection.
    back.send(proto::RaiseEvent{8, std::int32_t{1}});
    auto next = pair.b->receive();
    ASSERT_TRUE(next);
    EXPECT_EQ(eventValue(*next), 1) << proto::messageName(*next);
}

TEST(RoomSeats, TheGraceEndIsALeaveAndTheSeatIsGone) {
    auto config = testConfig();
    config.seatGrace = std::chrono::milliseconds(300);
    ServiceUnderTest server(config);
    SeatedPair pair(server.port());
    pair.dropA();
    auto left = pair.b->receiveA<proto::PlayerLeft>();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player.name, "PlayerA");

    RawSocket late(pair.port);
    ASSERT_TRUE(late.authenticate("PlayerA"));
    late.send(proto::ResumeSeat{kRoom, pair.tokenA, 1});
    auto refused = late.receiveA<proto::ResumeRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, refusalCode(proto::ResumeRefusal::SeatGivenUp)) << "not to be taken for a restart";
}

TEST(RoomSeats, ASeatThatCannotCatchUpIsGivenUpAtOnce) {
    auto config = testConfig();
    config.maxReplayBytes = 256;  // a few small events
    ServiceUnderTest server(config);
    struct Case {
        const char* name;
        int missed;             // events B sends while A is away
        std::uint32_t received; // what A claims to have received
    };
    const Case cases[] = {
        {"more missed than kept", 40, 1},
        {"more received than sent", 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeatedPair pair(server.port());
        pair.dropA();
        for (std::int32_t i = 0; i < c.missed; ++i) pair.b->send(proto::RaiseEvent{7, i});
        pair.b->send(proto::Ping{1});  // answered once the events before it were handled
        ASSERT_TRUE(pair.b->receiveA<proto::Pong>());
        RawSocket back(pair.port);
        ASSERT_TRUE(back.authenticate("PlayerA"));
        back.send(proto::ResumeSeat{kRoom, pair.tokenA, c.received});
        auto refused = back.receiveA<proto::ResumeRefused>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, refusalCode(proto::ResumeRefusal::MissedTooMuch));
        EXPECT_TRUE(pair.b->receiveA<proto::PlayerLeft>());
        pair.b->send(proto::LeaveRoom{});
        ASSERT_TRUE(pair.b->receiveA<proto::RoomLeft>());
    }
}

TEST(RoomSeats, ClientsThatDoNotAskLeaveWithTheirConnection) {
    ServiceUnderTest server;
    auto a = std::make_unique<RawSocket>(server.port());
    ASSERT_TRUE(a->authenticate("PlayerA"));
    ASSERT_TRUE(a->createRoom(kRoom));
    auto b = holdingClient(server.port(), "PlayerB");
    b->send(proto::JoinRoom{kRoom});
    ASSERT_TRUE(b->receiveA<proto::RoomJoined>());
    a.reset();
    auto next = b->receive();
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::holds_alternative<proto::SeatGranted>(*next));
    next = b->receive();
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::holds_alternative<proto::PlayerLeft>(*next)) << proto::messageName(*next);
}
