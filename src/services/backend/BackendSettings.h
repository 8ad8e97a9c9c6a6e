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
    // Each open keep-alive connection holds one (idle ones for at most 3 s), so this many game
    // clients are served at the same moment; more wait for a free thread.
    unsigned httpThreads = 256;
    PasswordHashSettings passwordHash;  // also the social stand-in's
    ThrottleSettings throttle;
};

}  // namespace pool::services::backend
