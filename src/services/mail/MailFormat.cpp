/*
 * Turns a MailMessage into the text that goes on the wire or to disk, and makes the stamp that
 * dates and names it. A sender first takes a stamp, then passes its time and an id built from it
 * to the formatter. Header fields are checked before any text is built, so a bad field leaves
 * nothing half made.
 */
#include "services/mail/Mailer.h"

#include <sodium.h>

#include <chrono>
#include <ctime>

namespace pool::services::mail {

namespace {

void requireSingleLine(const std::string& field, const char* name) {
    // A line break inside a field would end its header early and let the rest pass as further
    // headers or body.
    if (field.find_first_of("\r\n") != std::string::npos)
        throw MailError(std::string("the mail ") + name + " holds a line break");
}

std::string rfc5322Date(std::int64_t unixTime) {
    std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

bool isAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// Non-ASCII subjects go out as one RFC 2047 encoded word.
std::string encodeSubject(const std::string& subject) {
    if (isAscii(subject)) return subject;
    std::string encoded(sodium_base64_encoded_len(subject.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(subject.data()),
                      subject.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating NUL, so the string is cut there before the closing
    // "?=" is added.
    encoded.resize(encoded.find('\0'));
    return "=?UTF-8?B?" + encoded + "?=";
}

// Dropping each CR first lets "\n" and "\r\n" both come out as one CRLF: "a\nb" becomes
// "a\r\nb\r\n", and an empty body a single CRLF.
std::string crlfBody(const std::string& body) {
    std::string out;
    for (char c : body) {
        if (c == '\r') continue;
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

}  // namespace

MessageStamp stampNow() {
    using namespace std::chrono;
    std::int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    unsigned char raw[8];
    randombytes_buf(raw, sizeof raw);
    // Eight random bytes give 16 hex digits plus the NUL.
    char hex[17];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return {now, std::to_string(now) + "-" + hex};
}

std::string formatMessage(const MailMessage& message, std::int64_t unixTime, const std::string& messageId) {
    requireSingleLine(message.from, "sender");
    requireSingleLine(message.to, "recipient");
    requireSingleLine(message.subject, "subject");
    requireSingleLine(messageId, "message id");
    std::string text;
    text += "From: " + message.from + "\r\n";
    text += "To: <" + message.to + ">\r\n";
    text += "Subject: " + encodeSubject(message.subject) + "\r\n";
    text += "Date: " + rfc5322Date(unixTime) + "\r\n";
    text += "Message-ID: <" + messageId + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n";
    text += "\r\n";
    text += crlfBody(message.body);
    return text;
}

}  // namespace pool::services::mail
