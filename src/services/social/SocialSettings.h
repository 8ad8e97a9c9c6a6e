#pragma once
// The social-network stand-in's settings from pool-server's configuration.

#include <cstdint>
#include <string>

namespace pool::services::social {

struct SocialSettings {
    std::string publicUrl;  // base of its picture addresses; empty = http://<bind>:<port>
    std::string url;        // where the back-end reaches it; empty = the one started here
    std::string appSecret;  // what the back-end shows to verify tokens; empty = derived from the server secret
    std::int64_t accessTokenTtlSeconds = 60 * 24 * 3600;
    bool sharePostIds = false;             // a posted share answers with its post id
    std::int64_t dialogTtlSeconds = 600;   // an unanswered picker or share dialog lapses
};

}  // namespace pool::services::social
