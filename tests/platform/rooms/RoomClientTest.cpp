// The real client against the service in-process on an ephemeral loopback port: connection and
// authentication, match-making by table, private rooms, the event relay, and departures.
#include "platform/rooms/RoomClient.h"
#include "protocol/rooms/RoomCodec.h"
#include "protocol/rooms/RoomMessages.h"
#include "support/FaultProxy.h"
#include "support/RoomTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace proto = pool::protocol::rooms;
using namespace pool::rooms;
using pool::engine::MainThreadQueue;
using pool::engine::Quaternion;
using pool::engine::Vector3;
using pool::rooms_test::kAppId;
using pool::rooms_test::quickTimeoutConfig;
using pool::rooms_test::RawSocket;
using pool::rooms_test::ServiceUnderTest;
using pool::rooms_test::tokenFor;

namespace {

// Every callback, as a line of text, and every event.
struct Recorder : RoomListener {
    // Names are appended in the order the callbacks run, so a test can compare the whole history.
    // Nothing here removes an entry: once a call is recorded, saw() stays true until a test clears
    // the list.
    std::vector<std::string> calls;
    // Shared by the three failure callbacks, so it holds the latest code of whichever failed last.
    // Read it after waiting for the failure in question.
    int failureCode = 0;
    std::vector<Player> entered, left;
    RoomProperties lastChange;
    // Starts as a real cause, so it means something only once "disconnected" is in calls.
    DisconnectCause cause = DisconnectCause::ClientDisconnect;
    std::string reason;

    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    void onConnectedToMaster() override { calls.push_back("connectedToMaster"); }
    void onJoinedLobby() override { calls.push_back("joinedLobby"); }
    // The comma operator stores the code before the name is appended, so a test that finds the
    // name also finds its code. The other failure callbacks do the same.
    void onJoinRandomFailed(int code, const std::string&) override { failureCode = code, calls.push_back("joinRandomFailed"); }
    void onCreatedRoom() override { calls.push_back("createdRoom"); }
    void onCreateRoomFailed(int code, const std::string&) override { failureCode = code, calls.push_back("createRoomFailed"); }
    void onJoinedRoom() override { calls.push_back("joinedRoom"); }
    void onJoinRoomFailed(int code, const std::string&) override { failureCode = code, calls.push_back("joinRoomFailed"); }
    void onLeftRoom() override { calls.push_back("leftRoom"); }
    void onPlayerEnteredRoom(const Player& p) override { entered.push_back(p), calls.push_back("playerEntered"); }
    void onPlayerLeftRoom(const Player& p) override { left.push_back(p), calls.push_back("playerLeft"); }
    void onRoomPropertiesUpdate(const RoomProperties& changed) override {
        // Keeps the changed properties of the latest update, replacing those of the one before.
        lastChange = changed;
        calls.push_back("propertiesUpdate");
    }
    void onDisconnected(DisconnectCause c, const std::string& r) override {
        cause = c;
        reason = r;
        calls.push_back("disconnected");
    }
    void onRoomLinkLost(const std::string&) override { calls.push_back("linkLost"); }
    void onSeatResumed() override { calls.push_back("seatResumed"); }
    void onSeatLost(SeatLoss why, const std::string& r) override {
        seatLoss = why;
        seatLostReason = r;
        calls.push_back("seatLost");
    }
    // The initial value differs from both losses that the seat-loss test expects, so a match there
    // shows that onSeatLost ran.
    SeatLoss seatLoss = SeatLoss::CannotCatchUp;
    void onPlayerHeld(const Player&) override { calls.push_back("playerHeld"); }
    void onPlayerBack(const Player&) override { calls.push_back("playerBack"); }
    std::string seatLostReason;
    // Unlike saw(), tells one call from several, for tests where a repeated callback would be an
    // error.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// One event as the device's handler got it. The content is kept as a copy, so tests can compare it
// long after the callback has returned.
struct ReceivedEvent {
    std::uint8_t code;
    EventContent content;
    int sender;
};

ClientTimings fastTimings() {
    ClientTimings t;
    t.pingIntervalSeconds = 0.1;  // well inside the test service's one-second read time-out
    return t;
}

// One game's client with its own main-thread queue, as one device would have.
struct Device {
    // The client gets this device's own queue, and its callbacks reach the recorder as that queue
    // is drained. Several devices can therefore share one test thread and still act as separate
    // games.
    explicit Device(std::string id, ClientTimings timings = fastTimings())
        : playerId(std::move(id)), client(queue, timings) {
        client.addListener(&recorder);
        // Registered at construction, so it comes ahead of any handler a test adds later. It
        // captures this, so a Device must not move once built.
        client.addEventHandler([this](std::uint8_t code, const EventContent& content, int sender) {
            events.push_back({code, content, sender});
        });
    }
    void connect(std::uint16_t port) { connect(port, tokenFor(playerId)); }
    // Takes the token separately from the player id. The port may be the service's own or that of
    // a proxy in front of it.
    void connect(std::uint16_t port, const std::string& token) {
        client.setAuthValues({playerId, {{"username", playerId}, {"Token", token}}});
        ConnectionSettings settings;
        settings.port = port;
        settings.applicationId = kAppId;
        // True means only that the attempt has begun: a refusal arrives later as "disconnected". A
        // failed ASSERT returns from this method but does not stop the calling test.
        ASSERT_TRUE(client.connect(settings));
    }
    // Member order matters. The client is built from the queue and calls back into recorder and
    // events, so it is declared last: it is constructed after them and destroyed before them.
    MainThreadQueue queue;
    std::string playerId;
    Recorder recorder;
    std::vector<ReceivedEvent> events;
    RoomClient client;
};

RoomOptions tableRoom(int table) {
    RoomOptions options;
    options.maxPlayers = 2;
    // The table is stored explicitly as an int32, the alternative that tests later read back with
    // std::get<std::int32_t>.
    options.customRoomProperties = {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
    // Names for the lobby the same two keys that searchFor() asks for. Keep the two functions in
    // step, or a search stops finding these rooms.
    options.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
    return options;
}

// The expectations a room from tableRoom() with the same number meets: searchFor(1) finds a room
// of table 1 but not one of table 2.
RoomProperties searchFor(int table) { return {{"tbl", std::int32_t{table}}, {"isAvailable", true}}; }

class RoomClientTest : public ::testing::Test {
protected:
    // The reference stays valid while more devices are added, since the deque holds pointers and
    // the Device itself does not move.
    Device& device(const std::string& id, ClientTimings timings = fastTimings()) {
        return *devices.emplace_back(std::make_unique<Device>(id, timings));
    }

    // Drains every device's queue, as each game's frame would, until the condition holds.
    bool eventually(const std::function<bool()>& done) {
        // All devices are drained, not just the one being waited for, because one player's
        // progress often depends on another's callbacks being handled.
        return pool::rooms_test::waitUntil(done, [this] {
            for (auto& d : devices) d->queue.drain();
        });
    }
    // Also satisfied by a call recorded earlier. To wait for a second occurrence, clear the
    // recorder's calls first or use count().
    bool sees(Device& d, const std::string& call) {
        return eventually([&] { return d.recorder.saw(call); });
    }

    // Connected and in the lobby, as after the game's login (through `port`, the service's by default).
    Device& inLobby(const std::string& id, ClientTimings timings = fastTimings(), std::uint16_t port = 0) {
        Device& d = device(id, timings);
        // Port 0 stands for the service's own port; any other value, such as a proxy's port, is
        // used as given.
        d.connect(port ? port : server.port(), tokenFor(id));
        // EXPECT is used because ASSERT needs a function returning void. After a failure here the
        // remaining steps still run and may fail too.
        EXPECT_TRUE(sees(d, "connectedToMaster"));
        EXPECT_TRUE(d.client.joinLobby());
        EXPECT_TRUE(sees(d, "joinedLobby"));
        return d;
    }

    // The game's random search: join a room of the table, or create one when none matches.
    void search(Device& d, int table) {
        // Meant for one use per device: a second search would find the "joinedRoom" of the first
        // and return without waiting.
        ASSERT_TRUE(d.client.joinRandomRoom(searchFor(table)));
        // Either outcome ends the wait. For the first player of a table it is the failure, which
        // leads to creating the room; for the second it is the join.
        ASSERT_TRUE(eventually([&] { return d.recorder.saw("joinedRoom") || d.recorder.saw("joinRandomFailed"); }));
        if (d.recorder.saw("joinRandomFailed")) {
            ASSERT_TRUE(d.client.createRoom("", tableRoom(table)));
            // The creator gets "joinedRoom" as well as "createdRoom", so on both paths the device
            // is in a room when this returns.
            ASSERT_TRUE(sees(d, "joinedRoom"));
        }
    }

    // Two devices in one room of table 1, the first its creator.
    std::pair<Device*, Device*> matched() {
        Device& a = inLobby("PlayerA");
        Device& b = inLobby("PlayerB");
        // The searches run one after the other. The first returns once its room exists, so the
        // second finds it; run together, both could fail to match and create a room each.
        search(a, 1);
        search(b, 1);
        // The second player's own join is already known here, but the first may not have heard of
        // it yet. Waiting makes both views of the room agree before the test goes on.
        EXPECT_TRUE(eventually([&] { return a.recorder.saw("playerEntered"); }));
        return {&a, &b};
    }

    ServiceUnderTest server{quickTimeoutConfig()};  // a silent player is dropped within a second
    // Declared after the server, so the clients are destroyed while the service still exists.
    std::deque<std::unique_ptr<Device>> devices;
};

}  // namespace

TEST_F(RoomClientTest, ConnectsWithItsTokenAndJoinsTheLobby) {
    Device& a = inLobby("A1B2C3D4");
    // Comparing the whole list checks the order and also that no other callback came in between.
    EXPECT_EQ(a.recorder.calls, (std::vector<std::string>{"connectedToMaster", "joinedLobby"}));
    EXPECT_TRUE(a.client.isConnectedAndReady());
    EXPECT_TRUE(a.client.inLobby());
    EXPECT_FALSE(a.client.inRoom());
    EXPECT_EQ(a.client.localPlayerName(), "A1B2C3D4") << "the room name of a player is its back-end id";
}

TEST_F(RoomClientTest, RefusesWrongAndForeignTokens) {
    struct Case {
        const char* name;
        std::string userId;
        std::map<std::string, std::string> parameters;
    };
    // Every case logs in as PlayerA and spoils the credentials in a different way: the token's
    // owner, its signature, its form, its presence, or the username beside it.
    const Case cases[] = {
        {"another player's token", "PlayerA", {{"username", "PlayerA"}, {"Token", tokenFor("PlayerB")}}},
        {"signed with another secret", "PlayerA", {{"username", "PlayerA"}, {"Token", tokenFor("PlayerA", "not-ours")}}},
        {"a forged token", "PlayerA", {{"username", "PlayerA"}, {"Token", "PlayerA.99999999999.AAAA"}}},
        {"no token", "PlayerA", {{"username", "PlayerA"}}},
        {"username of someone else", "PlayerA", {{"username", "PlayerB"}, {"Token", tokenFor("PlayerA")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case, since a "disconnected" left from the case before would end
        // the wait at once.
        Device& d = device(c.userId);
        // Sets the credentials directly, because Device::connect would pair the device's own id
        // with the username.
        d.client.setAuthValues({c.userId, c.parameters});
        ConnectionSettings settings;
        settings.port = server.port();
        settings.applicationId = kAppId;
        // Starting the connection succeeds even with bad credentials; the refusal shows up
        // afterwards as a disconnect with its own cause.
        ASSERT_TRUE(d.client.connect(settings));
        ASSERT_TRUE(sees(d, "disconnected"));
        EXPECT_EQ(d.recorder.cause, DisconnectCause::AuthenticationFailed);
        EXPECT_FALSE(d.recorder.saw("connectedToMaster"));
        EXPECT_FALSE(d.client.isConnectedAndReady());
    }
}

TEST_F(RoomClientTest, PlayersOfTheSameTableMeetAndOfOtherTablesNever) {
    Device& a = inLobby("PlayerA");
    Device& b = inLobby("PlayerB");
    Device& c = inLobby("PlayerC");
    search(a, 1);
    search(b, 2);
    EXPECT_TRUE(a.recorder.saw("createdRoom"));
    EXPECT_TRUE(b.recorder.saw("createdRoom")) << "table 2 does not join table 1's room";
    // Creating the room succeeded, so the code still recorded is that of the random join.
    EXPECT_EQ(b.recorder.failureCode, static_cast<int>(proto::FailureCode::NoMatchFound));
    search(c, 1);
    EXPECT_FALSE(c.recorder.saw("createdRoom"));
    // The rooms are compared by the name each client reports, which shows that both sit in the
    // same room and not merely in two rooms of table 1.
    EXPECT_EQ(c.client.currentRoom()->name, a.client.currentRoom()->name);
    ASSERT_TRUE(eventually([&] { return a.recorder.saw("playerEntered"); }));
    EXPECT_EQ(a.recorder.entered.front().name, "PlayerC");
    ASSERT_EQ(c.client.otherPlayers().size(), 1u);
    EXPECT_EQ(c.client.otherPlayers().front().name, "PlayerA") << "the joiner finds the creator's back-end id";
    // std::get throws if the property came back as another type, so this checks the type as well
    // as the value.
    EXPECT_EQ(std::get<std::int32_t>(*c.client.currentRoom()->property("tbl")), 1);
    EXPECT_FALSE(b.recorder.saw("playerEntered"));
}

TEST_F(RoomClientTest, AThirdPlayerCannotJoinAnUnavailableOrFullRoom) {
    auto [a, b] = matched();
    // Full: two players of two, even before the creator marks the room unavailable.
    Device& c = inLobby("PlayerC");
    // Tries both ways in: the random search finds no match, while joining by name reaches the room
    // and is told that it is full.
    ASSERT_TRUE(c.client.joinRandomRoom(searchFor(1)));
    ASSERT_TRUE(sees(c, "joinRandomFailed"));
    ASSERT_TRUE(c.client.joinRoom(a->client.currentRoom()->name));
    ASSERT_TRUE(sees(c, "joinRoomFailed"));
    // The join by name failed last, so its code has replaced the one from the random search.
    EXPECT_EQ(c.recorder.failureCode, static_cast<int>(proto::FailureCode::RoomFull));

    // The creator marks it unavailable; every member sees the change.
    ASSERT_TRUE(a->client.setRoomProperties({{"isAvailable", false}}));
    // The update is awaited at both members, including the one who made it: the setter hears of
    // its own change through the same callback.
    ASSERT_TRUE(sees(*b, "propertiesUpdate"));
    ASSERT_TRUE(sees(*a, "propertiesUpdate"));
    EXPECT_EQ(std::get<bool>(*b->client.currentRoom()->property("isAvailable")), false);

    // Unavailable with a seat free: the second player has left, yet nobody is matched into it.
    b->client.leaveRoom();
    ASSERT_TRUE(sees(*b, "leftRoom"));
    // The creator must have seen the leave before the next player searches. Only then is a seat
    // known to be free, so the failed match comes from isAvailable and not from a full room.
    ASSERT_TRUE(sees(*a, "playerLeft"));
    Device& d = inLobby("PlayerD");
    ASSERT_TRUE(d.client.joinRandomRoom(searchFor(1)));
    ASSERT_TRUE(sees(d, "joinRandomFailed"));
    EXPECT_EQ(a->client.currentRoom()->playerCount(), 1);
}

TEST_F(RoomClientTest, PrivateRoomsAreJoinedOnlyByName) {
    Device& inviter = inLobby("PlayerA");
    Device& friendOf = inLobby("PlayerB");
    Device& stranger = inLobby("PlayerC");
    RoomOptions invitation;
    invitation.maxPlayers = 2;
    // Hides the room from random matching, while anyone who knows its name can still join.
    invitation.isVisible = false;
    ASSERT_TRUE(inviter.client.joinOrCreateRoom("PlayerAPlayerB", invitation));
    ASSERT_TRUE(sees(inviter, "joinedRoom"));
    EXPECT_TRUE(inviter.recorder.saw("createdRoom"));

    // Empty expectations put no condition on the properties, so the room's being hidden is what
    // keeps it from matching.
    ASSERT_TRUE(stranger.client.joinRandomRoom({}));
    ASSERT_TRUE(sees(stranger, "joinRandomFailed")) << "a hidden room is never matched, even with no expectations";

    // The same call as the inviter's. It joins this time because the inviter's "joinedRoom" was
    // awaited first, so the room already exists.
    ASSERT_TRUE(friendOf.client.joinOrCreateRoom("PlayerAPlayerB", invitation));
    ASSERT_TRUE(sees(friendOf, "joinedRoom"));
    EXPECT_FALSE(friendOf.recorder.saw("createdRoom")) << "join-or-create joins the existing room";
    EXPECT_EQ(friendOf.client.currentRoom()->playerCount(), 2);
    EXPECT_EQ(friendOf.client.currentRoom()->isVisible, false);
}

TEST_F(RoomClientTest, EventsArriveOnceInOrderWithTheirKindsOnlyAtTheOtherPlayer) {
    auto [a, b] = matched();
    std::vector<Vector3> balls;
    // Gives 48 distinct positions, from (0, 0, -0.24) to about (4.7, -9.4, -0.24), so a swapped or
    // missing element would show in the comparison.
    for (int i = 0; i < 48; ++i) balls.emplace_back(i * 0.1f, -i * 0.2f, -0.24f);
    // Covers each kind of content used in these tests: nothing, int, bool, string, vector,
    // quaternion and a list of vectors.
    const std::vector<std::pair<std::uint8_t, EventContent>> sent = {
        {10, std::monostate{}},
        {18, std::int32_t{1}},
        {21, true},
        {13, std::string("You failed to hit striped ball")},
        {9, Vector3(1.25f, -0.5f, -0.24f)},
        {7, Quaternion::fromEulerZ(33.0f)},
        {5, balls},
        {199, std::string("3-7")},
    };
    constexpr int kAimSteps = 200;  // a burst of aim rotations, in order (within the rate limit)
    for (const auto& [code, content] : sent) ASSERT_TRUE(a->client.raiseEvent(code, content));
    for (int i = 0; i < kAimSteps; ++i) ASSERT_TRUE(a->client.raiseEvent(7, Quaternion::fromEulerZ(float(i))));
    a->client.sendNow();
    // Waits for 8 + 200 = 208 events. The comparison is >= so that a surplus event does not turn
    // into a time-out; the exact count is checked further down.
    ASSERT_TRUE(eventually([&] { return b->events.size() >= sent.size() + kAimSteps; }));

    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b->events[i].code, sent[i].first);
        // Variants are equal only if they hold the same alternative, so an int 1 arriving in place
        // of true would fail here.
        EXPECT_EQ(b->events[i].content, sent[i].second) << "kind " << b->events[i].content.index();
        EXPECT_EQ(b->events[i].sender, a->client.localActorNumber());
    }
    for (int i = 0; i < kAimSteps; ++i)
        ASSERT_EQ(b->events[sent.size() + i].content, EventContent(Quaternion::fromEulerZ(float(i)))) << i;

    // The sender hears nothing of its own: B's one reply is all A gets, and B gets nothing more.
    ASSERT_TRUE(b->client.raiseEvent(194, std::int32_t{1}));
    // Once the reply has reached A, one more event from A serves as a marker. Events arrive in
    // order, so an echo of B's own reply would have reached B ahead of it.
    ASSERT_TRUE(eventually([&] { return !a->events.empty(); }));
    ASSERT_TRUE(a->client.raiseEvent(195, std::int32_t{1}));
    // Exactly 8 + 200 + 1 = 209 events: an echo or a duplicate would push the count past this and
    // the wait would fail.
    ASSERT_TRUE(eventually([&] { return b->events.size() == sent.size() + kAimSteps + 1; }));
    EXPECT_EQ(b->events.back().code, 195);
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events.front().code, 194);
}

TEST_F(RoomClientTest, TheWireTapRecordsEveryFrameEachWayAndEveryEventRaisedAndHandled) {
    auto [a, b] = matched();
    auto tapA = std::make_shared<WireTap>(), tapB = std::make_shared<WireTap>();
    // The taps are attached after the match is made, so the frames of logging in and joining are
    // not in the records.
    a->client.setWireTap(tapA);
    b->client.setWireTap(tapB);
    const std::vector<std::pair<std::uint8_t, EventContent>> sent = {
        {7, Quaternion::fromEulerZ(12.0f)}, {199, std::string("3-7")}, {5, std::vector<Vector3>(48)}};
    for (const auto& [code, content] : sent) ASSERT_TRUE(a->client.raiseEvent(code, content));
    a->client.sendNow();
    ASSERT_TRUE(eventually([&] { return b->events.size() == sent.size(); }));

    // Picks the records of one kind, in recorded order. A negative type accepts any type.
    auto only = [](const WireTap& tap, WireRecord::Kind kind, int type) {
        std::vector<WireRecord> picked;
        for (const auto& r : tap.records())
            if (r.kind == kind && (type < 0 || r.type == type)) picked.push_back(r);
        return picked;
    };
    const auto raised = only(*tapA, WireRecord::Kind::Raised, -1);
    // Other frames, such as pings, cross the link during the test too. Filtering by type leaves
    // one frame per event, which lets the lists be compared index by index.
    const auto frames = only(*tapA, WireRecord::Kind::Sent, 9);
    const auto arrived = only(*tapB, WireRecord::Kind::Received, 73);
    const auto handled = only(*tapB, WireRecord::Kind::Delivered, -1);
    ASSERT_EQ(raised.size(), sent.size());
    ASSERT_EQ(frames.size(), sent.size());
    ASSERT_EQ(arrived.size(), sent.size());
    ASSERT_EQ(handled.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const int code = sent[i].first;
        EXPECT_EQ(raised[i].code, code);
        EXPECT_EQ(frames[i].code, code);
        EXPECT_EQ(arrived[i].code, code);
        EXPECT_EQ(handled[i].code, code);
        EXPECT_EQ(handled[i].handlers, 1) << "the device's one handler";
        // The relayed frame is the raised one with the sender's actor number (one byte here) added.
        EXPECT_EQ(arrived[i].bytes, frames[i].bytes + 1);
        // Follows one event through raising, sending, arrival and handling. Steps within one
        // client may share a time stamp, but crossing the link must take time. The two taps' times
        // are compared directly, so they need a common clock.
        EXPECT_LE(raised[i].nanos, frames[i].nanos);
        EXPECT_LT(frames[i].nanos, arrived[i].nanos);
        EXPECT_LE(arrived[i].nanos, handled[i].nanos);
    }
    // Index 2 is the list of 48 vectors. Encoding the same content independently gives the size
    // that the tap should have recorded.
    EXPECT_EQ(frames[2].bytes, proto::encodeFrame(proto::RaiseEvent{5, std::vector<proto::Vec3>(48)}).size())
        << "a whole frame, length prefix included";
}

TEST_F(RoomClientTest, HandlersCanBeRemovedWhileAnEventIsDelivered) {
    auto [a, b] = matched();
    int second = 0;
    // Declared before the handlers because the first one captures it by reference. It gets its
    // real value below, before any event is raised.
    EventHandlerId secondId = 0;
    // Runs between the device's own handler and the counting one, so the removal happens while the
    // event is still being handed out. On the second event it removes an id that is already gone.
    b->client.addEventHandler([&](std::uint8_t, const EventContent&, int) { b->client.removeEventHandler(secondId); });
    secondId = b->client.addEventHandler([&](std::uint8_t, const EventContent&, int) { ++second; });
    ASSERT_TRUE(a->client.raiseEvent(1, std::int32_t{1}));
    ASSERT_TRUE(a->client.raiseEvent(2, std::int32_t{1}));
    // Two delivered events give the second handler two chances to run, so a count of 0 also shows
    // that the removal lasts.
    ASSERT_TRUE(eventually([&] { return b->events.size() == 2; }));
    EXPECT_EQ(second, 0) << "removed by an earlier handler of the same event";
}

TEST_F(RoomClientTest, NothingIsSentOutsideARoom) {
    // This device has not connected at all; the next one is in the lobby but in no room. Each
    // request must be refused at once by its return value.
    Device& a = device("PlayerA");
    EXPECT_FALSE(a.client.raiseEvent(141, std::int32_t{1}));
    EXPECT_FALSE(a.client.joinLobby());
    EXPECT_FALSE(a.client.joinRandomRoom(searchFor(1)));
    a.client.sendNow();  // harmless when not connected
    Device& b = inLobby("PlayerB");
    EXPECT_FALSE(b.client.raiseEvent(141, std::int32_t{1}));
    EXPECT_FALSE(b.client.setRoomProperties({{"isAvailable", false}}));
    EXPECT_FALSE(b.client.leaveRoom());
    RoomOptions tooMany = tableRoom(1);
    tooMany.maxPlayers = 2;
    ASSERT_TRUE(b.client.createRoom("", tooMany));
    ASSERT_TRUE(sees(b, "joinedRoom"));
    // The client is in a room by now, so the refusal is due to the size of the array and not to
    // the missing room.
    EXPECT_FALSE(b.client.raiseEvent(5, std::vector<Vector3>(10000))) << "over the array limit: refused before sending";
}

TEST_F(RoomClientTest, ThePlayerLeftWhenTheOtherDisconnects) {
    auto [a, b] = matched();
    b->client.disconnect();
    ASSERT_TRUE(sees(*b, "disconnected"));
    EXPECT_EQ(b->recorder.cause, DisconnectCause::ClientDisconnect);
    // B reports its own disconnect first; the leave reaches A separately through the service and
    // needs its own wait.
    ASSERT_TRUE(sees(*a, "playerLeft"));
    EXPECT_EQ(a->recorder.left.front().name, "PlayerB");
    EXPECT_EQ(a->client.currentRoom()->playerCount(), 1);
    EXPECT_TRUE(a->client.otherPlayers().empty());
}

TEST_F(RoomClientTest, ThePlayerLeftWhenTheOtherStopsAnswering) {
    Device& a = inLobby("PlayerA");
    search(a, 4);
    // A Device's client would ping by itself, so a bare socket plays the silent player.
    RawSocket silent(server.port());  // joins, then never sends again: no pings
    ASSERT_TRUE(silent.authenticate("PlayerB"));
    silent.send(proto::JoinRoom{a.client.currentRoom()->name});
    ASSERT_TRUE(silent.receiveA<proto::RoomJoined>());
    // Waiting for the entry first shows that the player was really in the room, so the leave that
    // follows comes from its silence.
    ASSERT_TRUE(sees(a, "playerEntered"));
    ASSERT_TRUE(sees(a, "playerLeft"));
    EXPECT_EQ(a.recorder.left.front().name, "PlayerB");
    EXPECT_TRUE(a.client.inRoom()) << "the one who answers stays";
}

// A long shot: the shooter streams ball states while the watcher says nothing until its balls
// rest. The service answers only pings, so the shooter must ping though it keeps sending.
TEST_F(RoomClientTest, AShooterStreamingToASilentOpponentKeepsItsConnection) {
    ClientTimings shortTimeout = fastTimings();
    // Room for about six pings at one every 0.1 seconds, and far shorter than the stream below, so
    // a client that stopped pinging while sending would time out during the test.
    shortTimeout.serverTimeoutSeconds = 0.6;
    // Set up by hand because matched() gives both devices the default timings.
    Device& a = inLobby("PlayerA", shortTimeout);
    Device& b = inLobby("PlayerB");
    search(a, 1);
    search(b, 1);
    ASSERT_TRUE(sees(a, "playerEntered"));
    constexpr int kStates = 36;  // 1.8 s of them, three times the shooter's time-out
    for (int i = 0; i < kStates; ++i) {
        ASSERT_TRUE(a.client.raiseEvent(5, std::vector<Vector3>(48))) << i;
        // 36 states at 50 ms each make up the 1.8 seconds. Draining on every turn lets callbacks,
        // a disconnect among them, come through while the stream runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (auto& d : devices) d->queue.drain();
    }
    ASSERT_TRUE(eventually([&] { return b.events.size() == kStates; }));
    EXPECT_FALSE(a.recorder.saw("disconnected")) << causeName(a.recorder.cause) << ": " << a.recorder.reason;
    EXPECT_TRUE(a.client.inRoom());
    EXPECT_TRUE(a.events.empty()) << "the watcher sent nothing";
}

TEST_F(RoomClientTest, APausedClientDisconnectsAfterItsBackgroundTimeout) {
    Device& a = inLobby("PlayerA");
    a.client.setBackgroundTimeout(0.2);
    EXPECT_DOUBLE_EQ(a.client.backgroundTimeout(), 0.2);
    // No resume follows, so the pause outlasts the 0.2 seconds and the client gives up its
    // connection.
    a.client.onApplicationPause(true);
    ASSERT_TRUE(sees(a, "disconnected"));
    EXPECT_EQ(a.recorder.cause, DisconnectCause::BackgroundTimeout);
}

TEST_F(RoomClientTest, TheServiceGoingAwayDisconnects) {
    Device& a = inLobby("PlayerA");
    // Stops the service but keeps the server object, so its port can still be asked for when
    // connecting again below.
    server.service().stop();
    ASSERT_TRUE(sees(a, "disconnected"));
    EXPECT_EQ(a.recorder.cause, DisconnectCause::ServerShutdown);
    EXPECT_FALSE(a.client.inLobby());
    // And it may connect again later (here: to nothing, which fails cleanly).
    a.recorder.calls.clear();
    // The calls were cleared just before, so the next wait needs a new "disconnected" and cannot
    // be met by the one from the shutdown.
    a.connect(server.port(), tokenFor("PlayerA"));
    ASSERT_TRUE(sees(a, "disconnected"));
    EXPECT_EQ(a.recorder.cause, DisconnectCause::ConnectFailed);
}

// ---------------------------------------------------------------- seats that outlive the link

namespace {

// The values of one sender's int events, in the order handled.
std::vector<std::int32_t> valuesOf(const std::vector<ReceivedEvent>& events) {
    // Events with other content are skipped. Each device here has one opponent, so the result is
    // that opponent's sequence.
    std::vector<std::int32_t> values;
    for (const auto& e : events)
        if (const auto* v = std::get_if<std::int32_t>(&e.content)) values.push_back(*v);
    return values;
}

// Half-open, like the loops in exchange(): range(0, 3) is 0, 1, 2, and two exchanges of 50 from 0
// and 50 together give range(0, 100).
std::vector<std::int32_t> range(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = from; i < to; ++i) values.push_back(i);
    return values;
}

}  // namespace

// Adds a proxy that can break one player's link while the service and the other player's link stay
// up.
class RoomSeatTest : public RoomClientTest {
protected:
    // A through the proxy, B straight to the service, in one room of table 1.
    std::pair<Device*, Device*> matchedThroughProxy(ClientTimings timingsOfA = fastTimings()) {
        // Only A is given the proxy's port, so a fault there touches A's link alone and B can be
        // used to observe what the room is told.
        Device& a = inLobby("PlayerA", timingsOfA, proxy.port());
        Device& b = inLobby("PlayerB");
        search(a, 1);
        search(b, 1);
        EXPECT_TRUE(eventually([&] { return a.recorder.saw("playerEntered"); }));
        return {&a, &b};
    }
    // Both raise `count` int events from `from` on, one a turn of their frame, draining as they go.
    void exchange(Device& a, Device& b, std::int32_t from, std::int32_t count) {
        for (std::int32_t i = from; i < from + count; ++i) {
            // Raising must succeed even while A's link is down, since A still counts as in the
            // room. Both sides use the same values under different codes, so each receiver can be
            // checked against one plain range.
            ASSERT_TRUE(a.client.raiseEvent(3, i));
            ASSERT_TRUE(b.client.raiseEvent(4, i));
            for (auto& d : devices) d->queue.drain();
        }
    }

    // The server is a member of the base class, so it is already running when its port is read
    // here. On the way out the proxy is destroyed before the devices and the server.
    pool::testing::FaultProxy proxy{server.port()};
};

// Events raised on both sides before, during and after a cut all arrive once and in order, and
// the room never sees the player leave.
TEST_F(RoomSeatTest, ACutLinkIsResumedWithNothingLostOrDoubled) {
    auto [a, b] = matchedThroughProxy();
    exchange(*a, *b, 0, 50);
    // Cut right after the last raise, with no wait for delivery, so events still on their way are
    // part of what has to be recovered.
    proxy.cut();
    exchange(*a, *b, 50, 50);  // A's wait while its link is down; B's reach A's held seat
    // Waits for both sides to report the return, so the last 50 events are raised over the resumed
    // link.
    ASSERT_TRUE(sees(*a, "seatResumed"));
    ASSERT_TRUE(sees(*b, "playerBack"));
    exchange(*a, *b, 100, 50);
    ASSERT_TRUE(eventually([&] { return a->events.size() >= 150 && b->events.size() >= 150; }));
    // One comparison covers all three faults: a lost, doubled or swapped event makes the list
    // differ from 0 to 149.
    EXPECT_EQ(valuesOf(b->events), range(0, 150)) << "A's events at B";
    EXPECT_EQ(valuesOf(a->events), range(0, 150)) << "B's events at A";
    // Exactly one loss: the resumed link must not have dropped again during the test.
    EXPECT_EQ(a->recorder.count("linkLost"), 1);
    EXPECT_TRUE(b->recorder.saw("playerHeld"));
    EXPECT_FALSE(b->recorder.saw("playerLeft"));
    EXPECT_FALSE(a->recorder.saw("disconnected"));
    EXPECT_TRUE(a->client.inRoom());
    EXPECT_EQ(a->client.otherPlayers().size(), 1u);
}

// A link that goes silent: both ends time out (the service after its one-second read time-out,
// the client after its own), and the seat waits for the link to come back.
TEST_F(RoomSeatTest, ABlackholeLongerThanTheTimeOutsIsResumed) {
    ClientTimings quick = fastTimings();
    // Longer than the service's one second, so the service is expected to give up on the link
    // first, and the client about half a second later.
    quick.serverTimeoutSeconds = 1.5;
    auto [a, b] = matchedThroughProxy(quick);
    exchange(*a, *b, 0, 20);
    proxy.setBlackhole(true);
    ASSERT_TRUE(sees(*b, "playerHeld")) << "the service noticed the silence";
    ASSERT_TRUE(sees(*a, "linkLost")) << "and so did the client";
    // Values 20 to 39 are raised after both ends have noticed the loss, so they must be kept and
    // delivered once the seat is resumed.
    exchange(*a, *b, 20, 20);
    // Must come before the wait for "seatResumed", as nothing can pass while the blackhole is on.
    proxy.setBlackhole(false);
    ASSERT_TRUE(sees(*a, "seatResumed"));
    exchange(*a, *b, 40, 20);
    ASSERT_TRUE(eventually([&] { return a->events.size() >= 60 && b->events.size() >= 60; }));
    EXPECT_EQ(valuesOf(b->events), range(0, 60));
    EXPECT_EQ(valuesOf(a->events), range(0, 60));
    EXPECT_FALSE(b->recorder.saw("playerLeft"));
}

// Outside a room a dropped link is a disconnect, as it always was.
TEST_F(RoomSeatTest, OutsideARoomACutIsADisconnect) {
    Device& a = inLobby("PlayerA", fastTimings(), proxy.port());
    proxy.cut();
    ASSERT_TRUE(sees(a, "disconnected"));
    EXPECT_FALSE(a.recorder.saw("linkLost"));
    // The one connection is the original login. A second would mean that the client had tried to
    // resume although it held no seat.
    EXPECT_EQ(proxy.connectionsAccepted(), 1) << "no reconnection of its own";
}

// When the seat cannot come back, the game is told why and then disconnected: after the grace
// time, and after a service restart (which keeps no rooms).
TEST(RoomSeatLoss, TheGraceEndAndARestartLoseTheSeatPlainly) {
    // Not a fixture test: it needs its own grace time, and one of the cases replaces the service
    // halfway.
    auto config = quickTimeoutConfig();
    config.seatGrace = std::chrono::milliseconds(500);
    struct Case {
        const char* name;
        bool restart;
        SeatLoss expected;
    };
    for (const Case c : {Case{"grace over", false, SeatLoss::GraceOver}, Case{"service restarted", true, SeatLoss::ServiceForgot}}) {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<ServiceUnderTest>(config);
        // Both clients connect through proxies, so their port stays the same when another service
        // takes over behind it.
        pool::testing::FaultProxy proxyA(first->port()), proxyB(first->port());
        std::deque<std::unique_ptr<Device>> devices;
        auto drain = [&] { for (auto& d : devices) d->queue.drain(); };
        // Stands in for the fixture's sees(), draining the devices of the current case only.
        auto sees = [&](Device& d, const char* call) { return pool::rooms_test::waitUntil([&] { return d.recorder.saw(call); }, drain); };
        Device& a = *devices.emplace_back(std::make_unique<Device>("PlayerA"));
        Device& b = *devices.emplace_back(std::make_unique<Device>("PlayerB"));
        a.connect(proxyA.port());
        b.connect(proxyB.port());
        ASSERT_TRUE(sees(a, "connectedToMaster"));
        ASSERT_TRUE(sees(b, "connectedToMaster"));
        ASSERT_TRUE(a.client.createRoom("duel", tableRoom(1)));
        ASSERT_TRUE(sees(a, "joinedRoom"));
        ASSERT_TRUE(b.client.joinRoom("duel"));
        ASSERT_TRUE(sees(a, "playerEntered"));
        std::unique_ptr<ServiceUnderTest> second;
        if (c.restart) {
            // The old service is stopped before the new one starts, and the proxies are then
            // pointed to the new port. The clients' next attempts reach a service that has no room
            // "duel".
            first->service().stop();
            second = std::make_unique<ServiceUnderTest>(config);
            proxyA.setTarget(second->port());
            proxyB.setTarget(second->port());
            ASSERT_TRUE(sees(b, "seatLost"));
        } else {
            // Only A goes silent. B keeps its link, so it can report when the seat is held and
            // when the grace time has run out.
            proxyA.setBlackhole(true);
            ASSERT_TRUE(sees(b, "playerHeld"));
            // The service holds the seat after about a second of silence and gives it up 500 ms
            // later, which B sees as "playerHeld" and then "playerLeft".
            ASSERT_TRUE(sees(b, "playerLeft")) << "only the grace's end is a leave";
            // Lifted only after the leave, so A returns too late and is told that the grace is
            // over. Lifted earlier, the seat could still be resumed.
            proxyA.setBlackhole(false);
        }
        ASSERT_TRUE(sees(a, "seatLost"));
        ASSERT_TRUE(sees(a, "disconnected"));
        EXPECT_EQ(a.recorder.seatLoss, c.expected);
        // In the grace case B keeps its seat, so its seatLoss is still the initial value and is
        // not checked.
        if (c.restart) EXPECT_EQ(b.recorder.seatLoss, c.expected) << "both are told";
        EXPECT_FALSE(a.client.inRoom());
        EXPECT_FALSE(a.recorder.saw("seatResumed"));
    }
}
