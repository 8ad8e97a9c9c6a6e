#pragma once
// Outgoing e-mail (account recovery): a message, and where it goes (the outbox folder, or an SMTP
// relay when one is configured).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace pool::services::mail {

struct MailMessage {
    std::string from;  // "Name <address>" or an address
    std::string to;    // an address
    std::string subject;
    std::string body;  // plain UTF-8 text, "\n" line ends
};

/// The message could not be written or relayed.
class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    /// Sends the message or throws MailError; returns when it is on disk or accepted by the relay.
    virtual void send(const MailMessage& message) = 0;
};

/// When a message is sent and the name it goes by: "<unix time>-<random hex>".
struct MessageStamp {
    std::int64_t unixTime = 0;
    std::string id;
};

/// A stamp for a message sent now.
MessageStamp stampNow();

/// The RFC 5322 text of a message (CRLF line ends, UTF-8 body), dated `unixTime`. Throws
/// MailError when a header field holds a line break (header injection).
std::string formatMessage(const MailMessage& message, std::int64_t unixTime, const std::string& messageId);

/// The mailer the settings ask for: the SMTP relay when `smtpUrl` is set, the outbox otherwise.
std::unique_ptr<Mailer> makeMailer(const std::filesystem::path& outbox, const std::string& smtpUrl);

}  // namespace pool::services::mail
