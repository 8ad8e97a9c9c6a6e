#pragma once
// A JSON POST from one of our services to another (the back-end asking the social network, the
// room service and the ad stand-in asking the back-end): one blocking transfer with its own curl
// handle, so calls may come from several threads at once, and an answer of bounded size.

#include <cstddef>
#include <string>
#include <vector>

namespace pool::services::http {

struct OutgoingPost {
    std::string url;
    std::string body;                  ///< JSON
    std::vector<std::string> headers;  ///< "Name: value", besides the JSON content type
    std::size_t answerMax = 16 * 1024;  ///< a longer answer aborts the transfer
    long timeoutSeconds = 10;
};

struct OutgoingReply {
    int status = 0;     ///< the HTTP status; 0 when no answer came
    std::string body;
    std::string error;  ///< why no answer came; empty when one did
};

/// Sends the request and waits for its answer. Needs curl_global_init done once by the caller.
OutgoingReply postJson(const OutgoingPost& post);

}  // namespace pool::services::http
