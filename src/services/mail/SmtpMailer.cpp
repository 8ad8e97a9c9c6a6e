/*
 * Sends a formatted message to an SMTP relay in one blocking libcurl transfer, and chooses between
 * relay and outbox for callers. Each send uses its own curl handle and feeds the text to libcurl
 * through a read callback. The transfer's result is looked at only after the handle and recipient
 * list are freed, so a refused message leaks neither.
 */
#include "services/mail/SmtpMailer.h"

#include "services/mail/OutboxMailer.h"

#include <curl/curl.h>
#include <sodium.h>
#include <spdlog/spdlog.h>

#include <cstring>

namespace pool::services::mail {

namespace {

// Holds a reference, so the text must outlive the transfer.
struct Upload {
    const std::string& text;
    std::size_t offset = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* userdata) {
    auto* upload = static_cast<Upload*>(userdata);
    // Once the whole text is handed out this is 0, which tells libcurl that the upload is
    // complete.
    std::size_t n = std::min(size * count, upload->text.size() - upload->offset);
    std::memcpy(buffer, upload->text.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

}  // namespace

std::string envelopeAddress(const std::string& mailbox) {
    // In "Name <x>" the brackets are at 5 and 7, so one character from position 6 is taken.
    auto open = mailbox.rfind('<');
    auto close = mailbox.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return mailbox;
    return mailbox.substr(open + 1, close - open - 1);
}

SmtpMailer::SmtpMailer(std::string url) : url_(std::move(url)) {
    if (sodium_init() < 0) throw MailError("libsodium failed to initialise");
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

SmtpMailer::~SmtpMailer() { curl_global_cleanup(); }

void SmtpMailer::send(const MailMessage& message) {
    auto stamp = stampNow();
    const std::string& id = stamp.id;
    std::string text = formatMessage(message, stamp.unixTime, id + "@pool-server");
    CURL* curl = curl_easy_init();
    if (!curl) throw MailError("cannot start an SMTP transfer");
    std::string from = "<" + envelopeAddress(message.from) + ">";
    std::string to = "<" + message.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
    Upload upload{text};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a process
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    CURLcode code = curl_easy_perform(curl);
    // libcurl does not copy the list, so it may be freed only after the transfer has ended.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) throw MailError(std::string("the SMTP relay refused the message: ") + curl_easy_strerror(code));
    spdlog::info("mail: message {} handed to the SMTP relay", id);
}

std::unique_ptr<Mailer> makeMailer(const std::filesystem::path& outbox, const std::string& smtpUrl) {
    if (!smtpUrl.empty()) return std::make_unique<SmtpMailer>(smtpUrl);
    return std::make_unique<OutboxMailer>(outbox);
}

}  // namespace pool::services::mail
