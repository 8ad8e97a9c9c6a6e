#pragma once
// A token bucket: `rate` frames per second sustained; a client that sent less for a while may send
// up to `burst` at once (it starts full).

namespace pool::services::rooms {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

    /// Takes one token at time `now` (seconds, any steady origin); false when the bucket is empty.
    bool allow(double now);

private:
    double rate_;
    double burst_;
    double tokens_;
    double last_ = -1;
};

}  // namespace pool::services::rooms
