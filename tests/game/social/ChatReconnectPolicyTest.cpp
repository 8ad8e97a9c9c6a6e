/*
 * Checks what to do after a chat connection ends: reconnect after a delay, renew the token or stay
 * offline. Each test reports connections and losses to the policy with times it makes up, and
 * reads the action and delay from the answer, so nothing waits on a real clock. The policy
 * remembers earlier losses, which makes the order of the calls part of each case. The random share
 * of the delay comes from a function passed in, so a fixed value gives repeatable delays.
 */
#include "game/social/ChatReconnectPolicy.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using platform::chat::ChatDisconnect;
using platform::chat::ChatDisconnectCause;
using protocol::chat::CloseReason;
using Action = ChatReconnectPolicy::Action;

ChatDisconnect lost() { return {ChatDisconnectCause::ConnectionLost, CloseReason::None, ""}; }
ChatDisconnect closed(CloseReason reason) { return {ChatDisconnectCause::ServerClosed, reason, ""}; }

TEST(ChatReconnectPolicy, ALostLinkIsTriedAtOnceThenBacksOffWithJitterUpToACeiling) {
    double jitter = 0.0;
    // The variable is captured by reference, so setting it to 0.999 further down changes the
    // delays of this same policy.
    ChatReconnectPolicy policy([&] { return jitter; });
    policy.connected(0);
    EXPECT_EQ(policy.disconnected(lost(), 100).delaySeconds, 0);
    double previous = 0;
    // Delays may only grow here because the jitter is held at 0; a jitter that varied could make a
    // later delay shorter than the one before.
    for (int i = 0; i < 12; ++i) {
        const auto d = policy.disconnected({ChatDisconnectCause::ConnectFailed, CloseReason::None, ""}, 100);
        EXPECT_EQ(d.action, Action::Reconnect);
        EXPECT_GE(d.delaySeconds, previous);
        EXPECT_LE(d.delaySeconds, ChatReconnectPolicy::kMaxBackoffSeconds);
        previous = d.delaySeconds;
    }
    EXPECT_EQ(previous, ChatReconnectPolicy::kMaxBackoffSeconds / 2);  // jitter 0 = half the ceiling
    jitter = 0.999;
    // Both ends fit half the ceiling plus jitter times the other half: 0 gives 0.5 of it, 0.999
    // gives 0.9995.
    EXPECT_GT(policy.disconnected(lost(), 100).delaySeconds, ChatReconnectPolicy::kMaxBackoffSeconds * 0.99);
}

TEST(ChatReconnectPolicy, AHealthyConnectionStartsOverButAShortOneKeepsBackingOff) {
    ChatReconnectPolicy policy([] { return 0.5; });
    policy.connected(0);
    policy.disconnected(lost(), 100);
    policy.disconnected(lost(), 100);
    policy.connected(101);  // drops again right away: the service is not well
    // This connection lasted one second, from 101 to 102, so the earlier losses still count and
    // the retry has to wait.
    EXPECT_GT(policy.disconnected(lost(), 102).delaySeconds, 0);
    policy.connected(110);
    // A connection that lasts exactly kStableSeconds already counts as healthy, and its loss is
    // retried at once.
    EXPECT_EQ(policy.disconnected(lost(), 110 + ChatReconnectPolicy::kStableSeconds).delaySeconds, 0);
}

TEST(ChatReconnectPolicy, AReplacedConnectionStaysDownAndLeavingIsFinal) {
    ChatReconnectPolicy policy([] { return 0.5; });
    policy.connected(0);
    EXPECT_EQ(policy.disconnected(closed(CloseReason::LoggedInElsewhere), 1).action, Action::StayOffline);
    EXPECT_EQ(policy.disconnected({ChatDisconnectCause::ClientDisconnect, CloseReason::None, ""}, 2).action,
              Action::StayOffline);
}

TEST(ChatReconnectPolicy, ARefusedTokenIsRenewedOnceThenBacksOff) {
    ChatReconnectPolicy policy([] { return 0.5; });
    policy.connected(0);
    EXPECT_EQ(policy.disconnected(closed(CloseReason::AuthenticationFailed), 50).action, Action::RenewToken);
    // No connection came between the two refusals, so a second renewal is not granted; the delay
    // above 0 keeps a token that is refused again from causing a tight loop.
    const auto again = policy.disconnected(closed(CloseReason::AuthenticationFailed), 51);
    EXPECT_EQ(again.action, Action::Reconnect);
    EXPECT_GT(again.delaySeconds, 0);
    // After a healthy spell a token may expire again, and is renewed again.
    policy.connected(60);
    EXPECT_EQ(policy.disconnected(closed(CloseReason::AuthenticationFailed), 200).action, Action::RenewToken);
}

TEST(ChatReconnectPolicy, OtherClosesAreTriedLikeALostLink) {
    for (auto reason : {CloseReason::ServerShutdown, CloseReason::RateLimited, CloseReason::ProtocolError}) {
        // A new policy for each reason keeps the losses of one from adding to the delay of the
        // next.
        ChatReconnectPolicy policy([] { return 0.5; });
        policy.connected(0);
        const auto d = policy.disconnected(closed(reason), 100);
        EXPECT_EQ(d.action, Action::Reconnect);
        EXPECT_EQ(d.delaySeconds, 0);
    }
}

}  // namespace
}  // namespace pool::game
