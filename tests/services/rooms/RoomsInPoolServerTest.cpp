// pool-server starts the room service with its own port setting, server secret and clock.
#include "services/auth/RealtimeToken.h"
#include "support/RoomTestSupport.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>

namespace proto = pool::protocol::rooms;
using pool::rooms_test::RawSocket;

// The room service and the token signer share one server here, so each refusal can be set against
// a login that worked.
TEST(RoomsInPoolServer, HostsRoomsCheckingTokensAgainstTheServerSecretAndClock) {
    pool::testing::TestPoolServer server([](pool::services::ServerConfig& c) { c.services = {"backend", "rooms"}; });
    // A service that is not running has port 0, so this stops the test before any socket tries to
    // connect.
    std::uint16_t port = server.server().port("rooms");
    ASSERT_NE(port, 0);

    pool::services::RealtimeToken tokens(pool::testing::kTestSecret);
    // Read once, so both expiry times are now + 60: 60 seconds ahead for PlayerA, and 60 seconds
    // past for PlayerB once the clock has moved 120.
    std::int64_t now = server.clock().nowSeconds();
    RawSocket player(port);
    ASSERT_TRUE(player.authenticate("PlayerA", *tokens.issue("PlayerA", pool::rooms_test::kAppId, 0, now + 60)));
    player.send(proto::CreateRoom{"", proto::RoomOptions{2, true, true, {}, {}}});
    EXPECT_TRUE(player.receiveA<proto::RoomJoined>());

    server.clock().advance(120);  // the server's clock, not the wall clock, decides expiry
    RawSocket late(port);
    EXPECT_FALSE(late.authenticate("PlayerB", *tokens.issue("PlayerB", pool::rooms_test::kAppId, 0, now + 60)));

    RawSocket foreign(port);
    EXPECT_FALSE(foreign.authenticate("PlayerC", pool::rooms_test::tokenFor("PlayerC", "not-the-server-secret")));
}
