// Attacks on the room service from outside, each bounded in count and time: a frame that never
// completes, a ping flood, a flood of refused connections in the log, more connections than files.
#include "support/RoomTestSupport.h"

#include "platform/engine/testing/LogCapture.h"
#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <thread>

namespace proto = pool::protocol::rooms;
using pool::rooms_test::RawSocket;
using pool::rooms_test::ServiceUnderTest;
using pool::rooms_test::quickTimeoutConfig;
using pool::rooms_test::testConfig;
using namespace std::chrono_literals;

namespace {

// No message at all, or one of another type, counts as not closing, so the result of a receive can
// be passed in directly.
bool isClosing(const std::optional<proto::Message>& m, proto::CloseCode code) {
    const auto* closing = m ? std::get_if<proto::Closing>(&*m) : nullptr;
    return closing && closing->code == static_cast<std::int32_t>(code);
}

// Counts matching lines, not occurrences: a line that has the text twice still adds one.
int linesContaining(const pool::test::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.find(text) != std::string::npos;
    return n;
}

// Restores the process's open-file limit when the test ends.
struct FileLimitGuard {
    FileLimitGuard() { getrlimit(RLIMIT_NOFILE, &saved); }
    // Runs on an early return from a failed ASSERT or a skip too, so the lowered limit never
    // reaches the next test in this process.
    ~FileLimitGuard() { setrlimit(RLIMIT_NOFILE, &saved); }
    rlimit saved{};
};

}  // namespace

TEST(RoomAbuse, AFrameDrippedByteByByteDoesNotKeepTheConnectionAlive) {
    auto config = quickTimeoutConfig();  // the watchdog sleeps until the hello deadline first
    config.readTimeout = 300ms;
    ServiceUnderTest server(config);
    RawSocket dripper(server.port());
    ASSERT_TRUE(dripper.authenticate("Dripper"));

    // Twenty times the read time-out to send it whole: the service must give up long before.
    std::string frame = proto::encodeFrame(proto::JoinRoom{std::string(240, 'r')});
    bool closed = false;
    std::size_t sent = 0;
    while (!closed && sent < frame.size()) {
        dripper.sendBytes(frame.substr(sent++, 1));
        // Each drip waits up to 25 ms for an answer, so over 240 bytes take more than six seconds.
        // The bytes arrive well within 300 ms of each other: a time-out restarted by every byte
        // would never fire, only one that covers the whole frame.
        closed = isClosing(dripper.receive(25ms), proto::CloseCode::Timeout);
    }
    EXPECT_TRUE(closed) << "the whole frame went through in " << sent << " drips";
    EXPECT_LT(sent, frame.size());
    EXPECT_TRUE(dripper.closedByPeer());
}

TEST(RoomAbuse, APingFloodIsRateLimitedLikeOtherFrames) {
    auto config = testConfig();
    config.maxEventsPerSecond = 50;
    config.frameBurst = 50;
    ServiceUnderTest server(config);
    RawSocket flooder(server.port());
    ASSERT_TRUE(flooder.authenticate("Flooder"));
    std::string flood;
    for (std::uint32_t i = 0; i < 2000; ++i) flood += proto::encodeFrame(proto::Ping{i});
    flooder.sendBytes(flood);

    int pongs = 0;
    bool limited = false;
    while (auto m = flooder.receive(5s)) {
        pongs += std::holds_alternative<proto::Pong>(*m);
        limited = limited || isClosing(m, proto::CloseCode::TooManyEvents);
    }
    EXPECT_TRUE(limited);
    EXPECT_LE(pongs, 51) << "no more pongs than the burst allows";

    // A client's own keep-alive, well inside the limit, is answered.
    RawSocket player(server.port());
    ASSERT_TRUE(player.authenticate("Player"));
    for (std::uint32_t i = 0; i < 5; ++i) {
        player.send(proto::Ping{i});
        auto pong = player.receiveA<proto::Pong>();
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->token, i);
    }
}

TEST(RoomAbuse, RefusedConnectionsCannotFloodTheLog) {
    ServiceUnderTest server;
    pool::test::LogCapture log;
    constexpr int kRefused = 80;
    for (int i = 0; i < kRefused; ++i) {
        RawSocket stranger(server.port());
        // The name matches but the token's last part is forged. Waiting for the close as well
        // means each refusal is complete before the next connection starts.
        EXPECT_FALSE(stranger.authenticate("Stranger", "Stranger.99999999999.forged"));
        EXPECT_TRUE(stranger.closedByPeer());
    }
    int lines = linesContaining(log, "unauthenticated connection");
    EXPECT_GE(lines, 1) << "the first ones are still logged";
    // Below 40 lines for 80 refusals; the margin leaves room for a few more lines let through as
    // time passes.
    EXPECT_LT(lines, kRefused / 2) << log.all();

    // A player's own closing is not held back by the strangers'.
    RawSocket player(server.port());
    ASSERT_TRUE(player.authenticate("Player"));
    // Welcome is a server message, so sending it makes the service close this connection, and the
    // log line must name the player.
    player.send(proto::Welcome{"x"});
    ASSERT_TRUE(player.closedByPeer());
    EXPECT_EQ(linesContaining(log, "closing the connection of Player"), 1);
}

TEST(RoomAbuse, TheConnectionCapStaysWithinTheOpenFileLimit) {
    FileLimitGuard guard;
    // An infinite limit cannot be doubled into a connection count, and a hard limit under 1024
    // leaves too little room above the 512 set below.
    if (guard.saved.rlim_max == RLIM_INFINITY || guard.saved.rlim_max < 1024) GTEST_SKIP() << "no finite hard limit to test against";
    rlimit lowered = guard.saved;
    // Only the soft limit goes down. A process may raise it again up to the unchanged hard limit,
    // which both the service and the guard rely on.
    lowered.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    pool::test::LogCapture log;
    auto config = testConfig();
    // Twice the hard limit can never be met, so the resulting cap must come from the file limit
    // and not from this setting.
    config.maxConnections = static_cast<std::size_t>(guard.saved.rlim_max) * 2;
    ServiceUnderTest server(config);

    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, guard.saved.rlim_max) << "the soft limit is raised at start";
    EXPECT_LT(server.service().connectionCap(), static_cast<std::size_t>(now.rlim_cur));
    // With a limit of 4096, for example, the cap must lie from 2049 to 4095: some files stay free
    // for other uses, but not half of them.
    EXPECT_GT(server.service().connectionCap(), static_cast<std::size_t>(now.rlim_cur) / 2);
    EXPECT_EQ(linesContaining(log, "open-file limit"), 1) << log.all();
}

TEST(RoomAbuse, ConnectionsOverTheCapAreToldTheServiceIsFull) {
    auto config = testConfig();
    config.maxConnections = 2;
    ServiceUnderTest server(config);
    RawSocket first(server.port());
    RawSocket second(server.port());
    ASSERT_TRUE(first.authenticate("PlayerA"));
    ASSERT_TRUE(second.authenticate("PlayerB"));
    // Connects once both others are authenticated, so the two places are surely taken. It is
    // refused without having sent a hello.
    RawSocket third(server.port());
    EXPECT_TRUE(isClosing(third.receive(), proto::CloseCode::ServerFull));
    EXPECT_TRUE(third.closedByPeer());
}
