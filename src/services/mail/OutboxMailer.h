#pragma once
// Puts each message as one .eml file into a folder (the development outbox; a local mail
// pick-up folder in production). The files hold reset links, so folder and files are private.

#include "services/mail/Mailer.h"

namespace pool::services::mail {

class OutboxMailer final : public Mailer {
public:
    explicit OutboxMailer(std::filesystem::path folder);
    void send(const MailMessage& message) override;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace pool::services::mail
