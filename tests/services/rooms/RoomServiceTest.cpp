// The service through raw sockets: what a misbehaving or silent client gets, and that the others
// carry on. The matching and relay as the game uses them are tested through the real client.
#include "support/RoomTestSupport.h"

#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace proto = pool::protocol::rooms;
using pool::rooms_test::RawSocket;
using pool::rooms_test::ServiceUnderTest;
using pool::rooms_test::quickTimeoutConfig;
using pool::rooms_test::testConfig;
using pool::rooms_test::twoPlayerRoom;

namespace {

// Puts a four-byte big-endian length before the body, not counting those four bytes: a body of 3
// bytes gets 00 00 00 03. Each cast keeps the lowest byte of the shifted size. Tests use it for
// bodies that encodeFrame would not produce.
std::string frameOf(const std::string& body) {
    std::string frame(4, '\0');
    frame[0] = static_cast<char>(body.size() >> 24);
    frame[1] = static_cast<char>(body.size() >> 16);
    frame[2] = static_cast<char>(body.size() >> 8);
    frame[3] = static_cast<char>(body.size());
    return frame + body;
}

// Two authenticated raw clients in one room, the first its creator.
struct Pair {
    // Waits for each answer before the next step, so the room is complete when the constructor
    // returns. The checks are EXPECT because a fatal ASSERT returns from the function, which a
    // constructor does not allow.
    explicit Pair(std::uint16_t port) : a(port), b(port) {
        EXPECT_TRUE(a.authenticate("PlayerA"));
        EXPECT_TRUE(b.authenticate("PlayerB"));
        EXPECT_TRUE(a.createRoom("duel"));
        b.send(proto::JoinRoom{"duel"});
        EXPECT_TRUE(b.receiveA<proto::RoomJoined>());
        EXPECT_TRUE(a.receiveA<proto::PlayerEntered>());
    }
    // A's event reaches B: the room still works.
    bool relays() {
        a.send(proto::RaiseEvent{42, std::int32_t{7}});
        auto event = b.receiveA<proto::EventReceived>();
        // The comparison covers the type as well as the number: the value must arrive as an int32
        // holding 7.
        return event && event->code == 42 && event->content == proto::Value(std::int32_t{7});
    }
    RawSocket a;
    RawSocket b;
};

}  // namespace

TEST(RoomService, BrokenFramesCloseOnlyTheirOwnConnection) {
    ServiceUnderTest server;
    Pair pair(server.port());
    struct Case {
        const char* name;
        std::string bytes;
        proto::CloseCode expected;
    };
    // The byte c1 is never used in msgpack, so the first body cannot be decoded at all; the second
    // is a well-formed array of two whose type, 127, is unknown. The last two cases are a bare
    // length prefix: zero and 2147483647 are both refused as a limit, with no body needed.
    const Case cases[] = {
        {"not msgpack", frameOf("\xc1\xc1\xc1"), proto::CloseCode::ProtocolError},
        {"unknown message type", frameOf("\x92\x7f\x01"), proto::CloseCode::ProtocolError},
        {"a server message from a client", proto::encodeFrame(proto::Welcome{"x"}), proto::CloseCode::ProtocolError},
        {"zero length", std::string(4, '\0'), proto::CloseCode::LimitExceeded},
        {"length over the frame limit", std::string("\x7f\xff\xff\xff", 4), proto::CloseCode::LimitExceeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with the connection closed, so each needs a new offender; the pair stays
        // the same throughout to show that it is unaffected.
        RawSocket offender(server.port());
        ASSERT_TRUE(offender.authenticate("Offender"));
        offender.sendBytes(c.bytes);
        auto closing = offender.receiveA<proto::Closing>();
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->code, static_cast<std::int32_t>(c.expected));
        EXPECT_FALSE(closing->reason.empty());
        EXPECT_TRUE(offender.closedByPeer());
        EXPECT_TRUE(pair.relays());
    }
}

TEST(RoomService, LimitsDisconnectTheOffenderWithAReason) {
    auto config = testConfig();
    config.wire.maxStringBytes = 160;  // a real-time token fits
    config.wire.maxArrayLength = 48;
    config.maxEventsPerSecond = 50;
    config.frameBurst = 50;
    ServiceUnderTest server(config);
    Pair pair(server.port());

    struct Case {
        const char* name;
        std::function<void(RawSocket&)> misbehave;
        proto::CloseCode expected;
    };
    const Case cases[] = {
        {"a string over the limit", [](RawSocket& s) { s.send(proto::RaiseEvent{13, std::string(161, 'x')}); },
         proto::CloseCode::LimitExceeded},
        {"a vector array over the limit",
         [](RawSocket& s) { s.send(proto::RaiseEvent{5, std::vector<proto::Vec3>(49)}); }, proto::CloseCode::LimitExceeded},
        {"too many frames in a second",
         [](RawSocket& s) {
             std::string burst;
             for (int i = 0; i < 200; ++i) burst += proto::encodeFrame(proto::JoinLobby{});
             s.sendBytes(burst);
         },
         proto::CloseCode::TooManyEvents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawSocket offender(server.port());
        ASSERT_TRUE(offender.authenticate("Offender"));
        c.misbehave(offender);
        auto closing = offender.receiveA<proto::Closing>();
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->code, static_cast<std::int32_t>(c.expected)) << closing->reason;
        EXPECT_TRUE(offender.closedByPeer());
        EXPECT_TRUE(pair.relays());
    }
    // The limits allow exactly their own size.
    pair.a.send(proto::RaiseEvent{5, std::vector<proto::Vec3>(48)});
    auto full = pair.b.receiveA<proto::EventReceived>();
    ASSERT_TRUE(full);
    EXPECT_EQ(std::get<std::vector<proto::Vec3>>(full->content).size(), 48u);
}

TEST(RoomService, RefusesFramesBeforeAuthenticationAndForeignApplications) {
    auto config = testConfig();
    config.applicationId = pool::rooms_test::kAppId;
    ServiceUnderTest server(config);

    RawSocket early(server.port());
    // JoinLobby is a proper client message; the only thing wrong is that no Hello came before it.
    early.send(proto::JoinLobby{});
    auto closing = early.receiveA<proto::Closing>();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::ProtocolError));

    RawSocket foreign(server.port());
    // The name and the token belong together, so the application id is what gets this client
    // refused.
    foreign.send(proto::Hello{"another-application", "1.0", "best", "PlayerA",
                              {{"username", "PlayerA"}, {"Token", pool::rooms_test::tokenFor("PlayerA")}}});
    closing = foreign.receiveA<proto::Closing>();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::AuthenticationFailed));
}

TEST(RoomService, SilentClientsAreDroppedAndTheirRoomToldSo) {
    ServiceUnderTest server(quickTimeoutConfig());  // hello and read time-outs of one second
    RawSocket mute(server.port());
    auto closing = mute.receiveA<proto::Closing>();
    ASSERT_TRUE(closing) << "a client that never says hello is dropped";
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::Timeout));

    Pair pair(server.port());
    // B stops sending anything (no pings); A keeps pinging.
    bool left = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The inner loop reads until 100 ms pass without a message, then A pings again. That keeps A
    // well inside its own one-second read time-out, while the ten-second deadline ends the test if
    // B is never dropped.
    for (std::uint32_t i = 0; !left && std::chrono::steady_clock::now() < deadline; ++i) {
        pair.a.send(proto::Ping{i});
        while (auto m = pair.a.receive(std::chrono::milliseconds(100))) {
            left = left || std::holds_alternative<proto::PlayerLeft>(*m);
        }
    }
    EXPECT_TRUE(left) << "the room learns that the silent player left";
    // B's closing frame has been waiting in its socket meanwhile. Reading it late makes no
    // difference, since the time-out counts what B sends.
    auto timeout = pair.b.receiveA<proto::Closing>();
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->code, static_cast<std::int32_t>(proto::CloseCode::Timeout));
}

TEST(RoomService, OperationsOutsideTheirStateFailWithoutClosing) {
    ServiceUnderTest server;
    RawSocket client(server.port());
    ASSERT_TRUE(client.authenticate("PlayerA"));
    const std::pair<proto::Message, proto::FailureCode> cases[] = {
        {proto::RaiseEvent{1, {}}, proto::FailureCode::NotInRoom},
        {proto::LeaveRoom{}, proto::FailureCode::NotInRoom},
        {proto::MatchLoaded{}, proto::FailureCode::NotInRoom},
        {proto::JoinRoom{"nowhere"}, proto::FailureCode::RoomNotFound},
        {proto::JoinOrCreateRoom{"", twoPlayerRoom()}, proto::FailureCode::InvalidOptions},
        {proto::CreateRoom{"", proto::RoomOptions{99, true, true, {}, {}}}, proto::FailureCode::InvalidOptions},
        {proto::JoinRandomOrCreateRoom{{}, proto::RoomOptions{99, true, true, {}, {}}}, proto::FailureCode::InvalidOptions},
    };
    for (const auto& [request, code] : cases) {
        SCOPED_TRACE(std::string(proto::messageName(request)));
        client.send(request);
        auto failed = client.receiveA<proto::OperationFailed>();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, static_cast<std::int32_t>(code));
    }
    client.send(proto::CreateRoom{"", twoPlayerRoom()});
    auto created = client.receiveA<proto::RoomCreated>();
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->name.empty()) << "the service names a room created without a name";
    client.send(proto::CreateRoom{"second", twoPlayerRoom()});
    auto again = client.receiveA<proto::OperationFailed>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, static_cast<std::int32_t>(proto::FailureCode::AlreadyInRoom));
    EXPECT_EQ(server.service().roomCount(), 1u);
}

// The next frame of `socket` after its own ping: the service handles a connection's frames in
// order, so whatever an earlier frame made it send comes before the pong.
std::optional<proto::Message> nextBeforeItsPong(RawSocket& socket, std::uint32_t token) {
    socket.send(proto::Ping{token});
    return socket.receive();
}

bool isPong(const std::optional<proto::Message>& m) { return m && std::holds_alternative<proto::Pong>(*m); }

// A match starts once every member of the full room has loaded it since the last start: both hear
// it with the same number, a rematch starts only when both have loaded again, and a member who
// leaves before loading starts nothing for the one who waits.
TEST(RoomService, AMatchStartsOnceBothHaveLoadedItAndEachRematchAgain) {
    ServiceUnderTest server;
    Pair pair(server.port());
    for (std::int32_t match : {1, 2}) {
        SCOPED_TRACE(match);
        pair.a.send(proto::MatchLoaded{});
        pair.a.send(proto::MatchLoaded{});  // twice is once
        EXPECT_TRUE(isPong(nextBeforeItsPong(pair.a, 1))) << "started with one of two loaded";
        EXPECT_TRUE(isPong(nextBeforeItsPong(pair.b, 2))) << "started with one of two loaded";
        pair.b.send(proto::MatchLoaded{});
        for (RawSocket* socket : {&pair.a, &pair.b}) {
            auto started = socket->receiveA<proto::MatchStarted>();
            ASSERT_TRUE(started);
            EXPECT_EQ(started->match, match);
        }
    }
    EXPECT_TRUE(pair.relays()) << "the room goes on after its starts";

    pair.b.send(proto::MatchLoaded{});
    pair.b.send(proto::LeaveRoom{});
    ASSERT_TRUE(pair.b.receiveA<proto::RoomLeft>());
    ASSERT_TRUE(pair.a.receiveA<proto::PlayerLeft>());
    pair.a.send(proto::MatchLoaded{});
    EXPECT_TRUE(isPong(nextBeforeItsPong(pair.a, 3))) << "a room of one started a match";

    RawSocket c(server.port());
    ASSERT_TRUE(c.authenticate("PlayerC"));
    c.send(proto::JoinRoom{"duel"});
    ASSERT_TRUE(c.receiveA<proto::RoomJoined>());
    EXPECT_TRUE(isPong(nextBeforeItsPong(c, 4))) << "a newcomer counted as loaded";
    c.send(proto::MatchLoaded{});
    auto started = pair.a.receiveA<proto::MatchStarted>();
    ASSERT_TRUE(started) << "the load of who waited still counts once the room is full again";
    EXPECT_EQ(started->match, 3);
    EXPECT_TRUE(c.receiveA<proto::MatchStarted>());
}

// Players who search a table at the same moment: with a join and a creation in two steps, both
// joins can miss and each creator waits alone; in one step every search ends in a pair. The rooms
// wait for the second player only, and the tables never mix.
TEST(RoomService, SearchesAtTheSameMomentMeetInPairsOfTheirOwnTable) {
    ServiceUnderTest server;
    constexpr int kPlayers = 16;
    std::vector<std::unique_ptr<RawSocket>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<RawSocket>(server.port()));
        ASSERT_TRUE(players.back()->authenticate("Player" + std::to_string(i)));
    }
    // Even players search table 1 and odd ones table 2, so each table gets 8 of the 16 searches
    // and should end with four full rooms.
    auto tableOf = [](int i) { return std::int32_t{1 + i % 2}; };
    for (int i = 0; i < kPlayers; ++i) {  // every search is out before any answer is read
        // The same properties are the search filter and the properties of the room made when
        // nothing matches, so a room created by one search is just what the next search for that
        // table looks for.
        proto::Properties waiting{{"tbl", tableOf(i)}, {"isAvailable", true}};
        players[i]->send(proto::JoinRandomOrCreateRoom{waiting, proto::RoomOptions{2, true, true, waiting, {"tbl", "isAvailable"}}});
    }
    std::map<std::string, std::vector<int>> rooms;
    for (int i = 0; i < kPlayers; ++i) {
        // A player who created its room gets RoomCreated first and RoomJoined after it, so waiting
        // for RoomJoined works for creators and joiners alike.
        auto joined = players[i]->receiveA<proto::RoomJoined>();
        ASSERT_TRUE(joined) << "player " << i;
        rooms[joined->room.name].push_back(i);
    }
    // Eight rooms for 16 players; more would mean that searches missed each other and left players
    // waiting alone.
    EXPECT_EQ(rooms.size(), std::size_t{kPlayers / 2});
    for (const auto& [name, members] : rooms) {
        ASSERT_EQ(members.size(), 2u) << "room " << name;
        EXPECT_EQ(tableOf(members[0]), tableOf(members[1])) << "room " << name;
    }
    // A third player of a table finds the pairs full and waits in a room of its own.
    RawSocket late(server.port());
    ASSERT_TRUE(late.authenticate("Late"));
    // Table 1, the one of the even players, whose four rooms already hold two players each.
    proto::Properties waiting{{"tbl", std::int32_t{1}}, {"isAvailable", true}};
    late.send(proto::JoinRandomOrCreateRoom{waiting, proto::RoomOptions{2, true, true, waiting, {"tbl", "isAvailable"}}});
    ASSERT_TRUE(late.receiveA<proto::RoomCreated>());
    auto alone = late.receiveA<proto::RoomJoined>();
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->room.players.size(), 1u);
    // The eight pairs and the late player's room make nine.
    EXPECT_EQ(server.service().roomCount(), std::size_t{kPlayers / 2 + 1});
}

TEST(RoomService, StopTellsEveryClient) {
    ServiceUnderTest server;
    RawSocket client(server.port());
    ASSERT_TRUE(client.authenticate("PlayerA"));
    server.service().stop();
    // The client must get a closing frame with the reason before the connection ends; merely
    // dropping the socket would leave nothing to receive here.
    auto closing = client.receiveA<proto::Closing>();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::ServerShutdown));
    EXPECT_TRUE(client.closedByPeer());
}

TEST(RoomService, RelaysEventsInOrderWhateverTheirEncoding) {
    ServiceUnderTest server;
    Pair pair(server.port());
    // The usual encoding is passed through as it came; an unusual one (an int as int32) is decoded
    // and encoded again. Both go through one queue, in the order sent.
    constexpr std::int32_t kEvents = 200;
    std::string burst;
    for (std::int32_t i = 0; i < kEvents; ++i) {
        if (i % 2 == 0) {
            burst += proto::encodeFrame(proto::RaiseEvent{7, i});
        } else {
            // An array of three: the message type, event code 7, and the marker d2 followed by a
            // four-byte big-endian int32. For i = 199 those bytes are 00 00 00 c7, where the usual
            // encoding would take a shorter form. The values stay below 65536, so the two upper
            // bytes can be fixed at zero.
            std::string body = {'\x93', '\x09', '\x07', '\xd2', '\0', '\0', static_cast<char>(i >> 8), static_cast<char>(i)};
            burst += frameOf(body);
        }
    }
    pair.a.sendBytes(burst);
    for (std::int32_t i = 0; i < kEvents; ++i) {
        auto event = pair.b.receiveA<proto::EventReceived>();
        ASSERT_TRUE(event) << i;
        // A created the room and so is its first actor, number 1.
        EXPECT_EQ(event->sender, 1);
        EXPECT_EQ(event->code, 7);
        EXPECT_EQ(event->content, proto::Value(i));
    }
}

TEST(RoomService, AClientThatDoesNotReadIsClosedOnceItsQueueIsFull) {
    auto config = testConfig();
    config.maxQueuedBytes = 64 * 1024;
    config.maxEventsPerSecond = 100000;
    config.frameBurst = 100000;
    config.readTimeout = std::chrono::milliseconds(30000);
    ServiceUnderTest server(config);
    Pair pair(server.port());
    // Far more than the socket buffers hold (on loopback the kernel takes a few megabytes for a
    // client that reads nothing), while B reads nothing.
    constexpr int kBurst = 16000;
    std::string burst;
    for (int i = 0; i < kBurst; ++i) burst += proto::encodeFrame(proto::RaiseEvent{13, std::string(1000, 'x')});
    pair.a.sendBytes(burst);
    bool closed = false;
    int events = 0;
    while (auto m = pair.b.receive(std::chrono::seconds(10))) {
        if (auto* closing = std::get_if<proto::Closing>(&*m)) {
            EXPECT_EQ(closing->code, static_cast<std::int32_t>(proto::CloseCode::SlowConsumer));
            closed = true;
        } else if (std::holds_alternative<proto::EventReceived>(*m)) {
            EXPECT_FALSE(closed) << "nothing after the closing frame";
            ++events;
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(events, kBurst);
    // The sender carries on: its room tells it the other player left.
    EXPECT_TRUE(pair.a.receiveA<proto::PlayerLeft>());
}
