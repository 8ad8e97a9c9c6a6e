#pragma once
// A refused HTTP request: the status, a machine-readable code and a message for people. Thrown
// by request handlers and the operations behind them, answered as {"error": code, "message": ...}.

#include <stdexcept>
#include <string>
#include <string_view>

namespace pool::services::http {

class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string_view code, const std::string& message, int retryAfterSeconds = 0)
        : std::runtime_error(message), status_(status), code_(code), retryAfter_(retryAfterSeconds) {}

    int status() const { return status_; }
    const std::string& code() const { return code_; }
    /// Seconds for the Retry-After header (429, 503); 0 for none.
    int retryAfterSeconds() const { return retryAfter_; }

private:
    int status_;
    std::string code_;
    int retryAfter_;
};

}  // namespace pool::services::http
