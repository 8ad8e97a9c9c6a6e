#pragma once
// Hands each message to an SMTP relay (libcurl), e.g. smtp://127.0.0.1:25.

#include "services/mail/Mailer.h"

namespace pool::services::mail {

class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(std::string url);
    ~SmtpMailer() override;
    void send(const MailMessage& message) override;

private:
    std::string url_;
};

/// The bare address of "Name <address>" (or the text itself when it has no angle brackets).
std::string envelopeAddress(const std::string& mailbox);

}  // namespace pool::services::mail
