#pragma once
// The back-end's settings that come from pool-server's configuration file and flags.

#include "services/auth/PasswordHasher.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pool::services::backend {

/// Failed logins and recovery e-mails allowed per window before HTTP 429.
struct ThrottleSettings {
    int loginFailuresPerAccount = 5;
    int loginFailuresPerAddress = 20;
    int loginWindowSeconds = 60;
    int recoveryPerEmail = 3;
    int recoveryPerAddress = 10;
    int recoveryWindowSeconds = 3600;
};

struct BackendSettings {
    std::string publicUrl;  // base of links in e-mails; empty = http://<bind>:<port>
    std::int64_t sessionTtlSeconds = 24 * 3600;
    std::int64_t realtimeTokenTtlSeconds = 24 * 3600;  // the chat reconnects with the same token
    std::int64_t passwordResetTtlSeconds = 3600;
    // Threads that run the handlers, which block on the database and on password checks (those
    // run on the hasher's own threads, at most 2 at once and 32 waiting). Open connections need
    // none: they wait on the I/O threads.
    unsigned httpThreads = 64;
    int httpRequestTimeoutMs = 10'000;  // from a request's first byte to its last
    int httpIdleTimeoutMs = 5'000;  // a keep-alive connection without a request is closed
    PasswordHashSettings passwordHash;  // also the social stand-in's
    ThrottleSettings throttle;
};

}  // namespace pool::services::backend
