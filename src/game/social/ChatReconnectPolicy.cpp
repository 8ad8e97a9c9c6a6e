#include "game/social/ChatReconnectPolicy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pool::game {

using platform::chat::ChatDisconnect;
using platform::chat::ChatDisconnectCause;
using protocol::chat::CloseReason;

ChatReconnectPolicy::ChatReconnectPolicy(std::function<double()> unitRandom) : unitRandom_(std::move(unitRandom)) {}

void ChatReconnectPolicy::connected(double now) { connectedAt_ = now; }

ChatReconnectPolicy::Decision ChatReconnectPolicy::disconnected(const ChatDisconnect& why, double now) {
    const bool wasHealthy = connectedAt_ >= 0 && now - connectedAt_ >= kStableSeconds;
    if (wasHealthy) {
        failures_ = 0;
        renewedToken_ = false;
    }
    connectedAt_ = -1;
    if (why.cause == ChatDisconnectCause::ClientDisconnect) return {Action::StayOffline, 0};
    if (why.cause == ChatDisconnectCause::ServerClosed) {
        if (why.reason == CloseReason::LoggedInElsewhere) return {Action::StayOffline, 0};
        // One renewal per healthy spell: a token the service still refuses is not a stale one.
        if (why.reason == CloseReason::AuthenticationFailed && !renewedToken_) {
            renewedToken_ = true;
            ++failures_;
            return {Action::RenewToken, 0};
        }
    }
    return {Action::Reconnect, backoffFor(failures_++)};
}

double ChatReconnectPolicy::backoffFor(int failure) const {
    if (failure == 0) return 0;
    const double ceiling = std::min(kMaxBackoffSeconds, kFirstBackoffSeconds * std::pow(2.0, failure - 1));
    // Half fixed, half random: copies that lost the link together do not return together.
    return ceiling * (0.5 + 0.5 * unitRandom_());
}

}  // namespace pool::game
