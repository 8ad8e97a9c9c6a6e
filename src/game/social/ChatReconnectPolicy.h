#pragma once
// What the game does after its chat connection ends. A lost link is tried again at once; if that
// fails too the tries back off with jitter, so a service that is down is not hammered. A
// connection replaced by a newer one of the same account stays down (two running copies would
// otherwise kick each other forever), and a refused token is renewed through the login first.

#include "platform/chat/ChatListener.h"

#include <cstdint>
#include <functional>

namespace pool::game {

class ChatReconnectPolicy {
public:
    enum class Action {
        Reconnect,     // connect again after delaySeconds
        RenewToken,    // log in again for a fresh token, then connect
        StayOffline,   // do not connect again in this run
    };
    struct Decision {
        Action action = Action::Reconnect;
        double delaySeconds = 0;
    };

    /// A connection lasting this long counts as healthy: the next loss is tried at once again.
    static constexpr double kStableSeconds = 30;
    static constexpr double kFirstBackoffSeconds = 1;
    static constexpr double kMaxBackoffSeconds = 30;

    /// `unitRandom` returns values in [0, 1) for the jitter.
    explicit ChatReconnectPolicy(std::function<double()> unitRandom);

    /// The service accepted the connection at `now` (seconds on any steady clock).
    void connected(double now);
    /// The connection ended at `now` for `why`: what to do next.
    Decision disconnected(const platform::chat::ChatDisconnect& why, double now);
    /// Tries since the last healthy connection.
    int failures() const { return failures_; }

private:
    double backoffFor(int failure) const;

    std::function<double()> unitRandom_;
    int failures_ = 0;
    bool renewedToken_ = false;
    double connectedAt_ = -1;
};

}  // namespace pool::game
