// Outgoing e-mail: the message text, the outbox files and the SMTP relay (against a small SMTP
// server on loopback that this test runs itself).

#include "services/mail/OutboxMailer.h"
#include "services/mail/SmtpMailer.h"
#include "support/TestPoolServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace pool::services::mail {
namespace {

// The body has bare line feeds and a line holding one dot, so the same message shows both the
// change to CRLF and the escaping of dots on the way to a relay.
const MailMessage kMessage{"Pool <no-reply@pool.invalid>", "anna@example.com", "Reset your Pool password",
                           "Hello,\n.\nopen this link:\nhttp://127.0.0.1:8080/account/reset-password?token=abc\n"};

TEST(MailFormat, WritesHeadersAndACrlfBody) {
    // The time is passed in, so 0 must give the epoch date expected below, and the id appears
    // between angle brackets in Message-ID.
    std::string text = formatMessage(kMessage, 0, "1-x@pool-server");
    EXPECT_TRUE(text.starts_with("From: Pool <no-reply@pool.invalid>\r\nTo: <anna@example.com>\r\n"));
    EXPECT_NE(text.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Message-ID: <1-x@pool-server>\r\n"), std::string::npos);
    EXPECT_NE(text.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
    // The empty line ends the headers. The lone dot stays single in the formatted text; it is
    // doubled only in the SMTP transfer.
    EXPECT_NE(text.find("8bit\r\n\r\nHello,\r\n.\r\nopen"), std::string::npos);
    EXPECT_TRUE(text.ends_with("token=abc\r\n"));
    // With CRLF endings even an empty line reads "\n\r\n", so two adjacent line feeds mean that
    // one has lost its carriage return.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "no bare line feeds";
}

TEST(MailFormat, EncodesNonAsciiSubjectsAndRefusesHeaderInjection) {
    MailMessage arabic = kMessage;
    arabic.subject = "كلمة المرور";
    // Non-ASCII text must become a base64 encoded word, which keeps the header line itself ASCII.
    EXPECT_NE(formatMessage(arabic, 0, "id").find("Subject: =?UTF-8?B?"), std::string::npos);
    // Pointers to members let one loop spoil one field at a time on a fresh copy, so each
    // exception is due to that field alone.
    for (auto field : {&MailMessage::to, &MailMessage::subject, &MailMessage::from}) {
        MailMessage injected = kMessage;
        // Written out as it is, the line break would end the header and turn the rest into a Bcc
        // header of its own.
        injected.*field += "\r\nBcc: eve@example.com";
        EXPECT_THROW(formatMessage(injected, 0, "id"), MailError);
    }
}

TEST(OutboxMailer, PutsEachMessageInItsOwnPrivateFile) {
    testing::TempFolder folder;
    // The test does not create the "outbox" subfolder; the mailer has to, with the mode checked at
    // the end.
    OutboxMailer outbox(folder.path() / "outbox");
    outbox.send(kMessage);
    // Sending identical content twice shows that file names do not depend on the message alone; a
    // repeated name would leave one file.
    outbox.send(kMessage);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "outbox")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        EXPECT_EQ(file.extension(), ".eml");
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions. The body carries a password
        // reset link, so only the owner may read it.
        EXPECT_EQ(info.st_mode & 0777, 0600);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("token=abc"), std::string::npos);
    }
    struct stat folderInfo {};
    ::stat((folder.path() / "outbox").c_str(), &folderInfo);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700);
}

// A one-message SMTP server: answers the usual dialogue and keeps what it received.
class OneMessageSmtpServer {
public:
    // The zeroed port lets the kernel pick a free one, which getsockname reads back. The thread
    // starts last, when the socket already listens, so a client may connect as soon as the
    // constructor returns.
    OneMessageSmtpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown wakes an accept that is still waiting when no client ever came; without it the
    // join would hang. The descriptor is closed only after the thread has finished using it.
    ~OneMessageSmtpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
    const std::string& dialogue() const { return dialogue_; }
    const std::string& data() const { return data_; }

private:
    void serve() {
        int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        // A peer silent for ten seconds makes the read fail, which ends the loop and bounds the
        // destructor's join.
        timeval timeout{10, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        say(peer, "220 test ready");
        std::string line;
        bool inData = false;
        while (readLine(peer, line)) {
            if (inData) {
                // Only a line of exactly one dot ends the message. Other lines are kept as
                // received, so an escaped dot shows up in data_ as "..".
                if (line == ".") {
                    inData = false;
                    say(peer, "250 queued");
                } else {
                    data_ += line + "\n";
                }
                continue;
            }
            dialogue_ += line + "\n";
            // The single-line answer offers no extensions, so the client keeps to the basic
            // dialogue.
            if (line.starts_with("EHLO")) say(peer, "250 test");
            else if (line.starts_with("DATA")) inData = true, say(peer, "354 go on");
            else if (line.starts_with("QUIT")) {
                say(peer, "221 bye");
                break;
            } else say(peer, "250 ok");
        }
        ::close(peer);
    }
    static void say(int peer, const std::string& text) {
        std::string line = text + "\r\n";
        (void)!::write(peer, line.data(), line.size());
    }
    // Strips the line ending, CRLF or a bare LF. It returns false on end of stream, error or
    // time-out, and the caller then ignores any partial line.
    static bool readLine(int peer, std::string& line) {
        line.clear();
        char c = 0;
        while (::read(peer, &c, 1) == 1) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line += c;
        }
        return false;
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::string dialogue_;
    std::string data_;
};

TEST(SmtpMailer, HandsTheMessageToTheRelay) {
    OneMessageSmtpServer relay;
    {
        SmtpMailer mailer(relay.url());
        mailer.send(kMessage);
    }
    // The envelope takes the bare address; the display name "Pool" belongs only in the From
    // header.
    EXPECT_NE(relay.dialogue().find("MAIL FROM:<no-reply@pool.invalid>"), std::string::npos) << relay.dialogue();
    EXPECT_NE(relay.dialogue().find("RCPT TO:<anna@example.com>"), std::string::npos);
    EXPECT_NE(relay.data().find("Subject: Reset your Pool password"), std::string::npos);
    EXPECT_NE(relay.data().find("token=abc"), std::string::npos);
    // A line of one dot is escaped so it cannot end the message early.
    EXPECT_NE(relay.data().find("\n..\n"), std::string::npos) << relay.data();
}

TEST(SmtpMailer, AnUnreachableRelayIsAnError) {
    // Nothing is expected to listen on port 1, so the connection is refused and must surface as a
    // MailError.
    SmtpMailer mailer("smtp://127.0.0.1:1");
    EXPECT_THROW(mailer.send(kMessage), MailError);
}

}  // namespace
}  // namespace pool::services::mail
