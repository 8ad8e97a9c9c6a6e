// The HTTP front door against abuse, through a real pool-server on loopback and raw sockets:
// bodies too large as sent or once unpacked, headers too large, smuggling-shaped framing,
// pipelining, connections that dribble or idle, and many open connections.

#include "support/HttpTestClient.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace pool::testing {
namespace {

using namespace std::chrono_literals;

// A field of /proc/self/status in KiB (VmHWM: the peak of resident memory so far; Threads).
long procStatus(const std::string& field) {
    // Reads the status of this test process, so the client's own buffers count along with the
    // server's. Returns -1 when the field is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a name from matching a longer one that begins with it. stol skips the
        // blanks before the number and stops at the unit after it.
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Starts a new peak: VmHWM from here on is the highest resident memory after this call.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A status with an empty body can also mean that the connection ended inside the body.
struct RawAnswer {
    int status = 0;  // 0: no answer (closed or reset)
    std::string head;
    std::string body;
};

/// A TCP connection to the server that sends exactly the bytes a test gives it.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // Bounds each blocking send and receive to 10 seconds, so a server that stays silent makes
        // a test fail and not hang.
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is remembered, not thrown. A test that skips connected() sees the
        // failure at its first send.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    // The object owns the descriptor, and a copy would close it a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // The server may close while a test is still sending. Without MSG_NOSIGNAL that would
            // raise SIGPIPE and end the whole test process; with it, send reports an error. A
            // short write is continued from where it stopped.
            auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    /// Sends `piece` up to `times` times, stopping as soon as the server has answered something.
    std::size_t sendUntilAnswered(std::string_view piece, std::size_t times) {
        std::size_t sent = 0;
        // Looks for an answer before each piece. The result counts the pieces sent whole, so a
        // value below `times` means that the server answered or that sending failed.
        for (; sent < times && !answerWaiting(); ++sent) {
            if (!send(piece)) break;
        }
        return sent;
    }

    bool answerWaiting() {
        pollfd p{fd_, POLLIN, 0};
        // A time-out of zero makes this a glance, not a wait. A closed or reset connection also
        // counts as waiting, because poll reports it as an event.
        return ::poll(&p, 1, 0) > 0;
    }

    /// Reads one answer (head and Content-Length body).
    RawAnswer readAnswer() {
        RawAnswer answer;
        std::size_t end;
        // Bytes read beyond this answer stay in pending_ for the next call, which is how several
        // pipelined answers are read one after another.
        while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) return answer;
        }
        // Keeps the line end of the last header field in the head and drops the blank line after
        // it.
        answer.head = pending_.substr(0, end + 2);
        pending_.erase(0, end + 4);
        // "HTTP/1.1 " is nine characters long, so the three digits of the status start at offset
        // 9.
        answer.status = std::stoi(answer.head.substr(9, 3));
        std::size_t length = 0;
        // Lower-casing keeps each position, so the offset found in the copy fits the original.
        // "content-length:" has 15 characters. Without the field the length stays 0 and the body
        // is empty.
        if (auto at = lowerCase(answer.head).find("content-length:"); at != std::string::npos)
            length = std::stoul(answer.head.substr(at + 15));
        while (pending_.size() < length) {
            if (!fill()) return answer;
        }
        answer.body = pending_.substr(0, length);
        pending_.erase(0, length);
        return answer;
    }

    /// True when the server closes the connection (an orderly close or a reset) within `limit`.
    bool closedWithin(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // Waits in slices of 100 ms so that the deadline is checked even when nothing arrives.
            pollfd p{fd_, POLLIN, 100};
            if (::poll(&p, 1, 100) <= 0) continue;
            char byte;
            // Bytes sent before the close are read and dropped one by one; otherwise they would
            // hide it. A result of 0 is an orderly close, a negative one a reset.
            if (::recv(fd_, &byte, 1, 0) <= 0) return true;
        }
        return false;
    }

private:
    static std::string lowerCase(std::string text) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // may hold.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    bool fill() {
        char buffer[16384];
        auto got = ::recv(fd_, buffer, sizeof buffer, 0);
        // Close, error and the 10 second time-out all end the reading in the same way.
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string pending_;
};

std::string gzipOf(const std::string& text) {
    z_stream stream{};
    // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer in place of
    // its own format.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH completes it. The string is cut to the real size afterwards.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

const std::string kLogin = "/client/login-with-custom-id";

std::string loginBody(const std::string& customId) {
    // Asking for the account to be created lets a test log in with any new id without preparing
    // it.
    return nlohmann::json{{"titleId", kTestTitleId}, {"customId", customId}, {"createAccount", true}}.dump();
}

// Each extra header must bring its own line end, as the Content-Length field follows directly.
std::string post(const std::string& path, const std::string& body, const std::string& extraHeaders = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: pool\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class FrontDoorTest : public ::testing::Test {
protected:
    std::uint16_t port() { return server->server().port("backend"); }

    // A real login still gets through.
    void expectLoginWorks(const std::string& customId) {
        // Opens a connection of its own, so the check does not depend on what a test did to its
        // raw ones.
        HttpTestClient client(server->backendUrl());
        auto answer = client.post(kLogin, loginBody(customId), "application/json");
        ASSERT_TRUE(answer) << "no answer to a login";
        EXPECT_EQ(answer->status, 200) << answer->body;
    }

    std::unique_ptr<TestPoolServer> server = std::make_unique<TestPoolServer>();
};

struct OversizedCase {
    const char* name;
    std::string head;   // request line and header fields, without the closing blank line
    std::string piece;  // sent again and again after the head
    std::size_t times;
    int status;
};

TEST_F(FrontDoorTest, BodiesTooLargeAsSentOrUnpackedAreRefusedWithoutBeingHeld) {
    const std::string chunk(64 * 1024, 'a');
    // The chunk size is hexadecimal: 10000 is 65536, the 64 KiB of `chunk`. Sent 320 times it
    // makes 20971520 bytes, the length declared in the second case.
    std::string chunked = "10000\r\n" + chunk + "\r\n";
    std::string bomb = gzipOf(R"({"titleId":"7E57","customId":")" + std::string(62 << 20, 'a') + "\"}");
    // A larger packed body would be refused for its size as sent, and the limit on unpacking would
    // go untested.
    ASSERT_LT(bomb.size(), 64u * 1024) << "the packed body itself is within the limit";
    const std::string start = "POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nContent-Type: application/json\r\n";
    const std::vector<OversizedCase> cases = {
        {"chunked body of 20 MB", start + "Transfer-Encoding: chunked\r\n\r\n", chunked, 320, 413},
        {"declared body of 20 MB", start + "Content-Length: 20971520\r\n\r\n", chunk, 320, 413},
        {"gzip body unpacking to 62 MB", start + "Content-Encoding: gzip\r\nContent-Length: " +
                                             std::to_string(bomb.size()) + "\r\n\r\n",
         bomb, 1, 413},
        {"an encoding we do not unpack", start + "Content-Encoding: br\r\nContent-Length: 5\r\n\r\n", "abcde", 1, 415},
        {"corrupt gzip", start + "Content-Encoding: gzip\r\nContent-Length: 5\r\n\r\n", "abcde", 1, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset after the bomb is built: its 62 MiB of text has already raised the peak, and a
        // rise during the request would stay hidden below it.
        resetPeakMemory();
        long peakBefore = procStatus("VmHWM");
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(c.head));
        // The count is ignored, since the server may refuse at any point. Stopping at the answer
        // leaves it readable behind a body that was never sent in full.
        connection.sendUntilAnswered(c.piece, c.times);
        auto answer = connection.readAnswer();
        EXPECT_EQ(answer.status, c.status) << answer.head;
        // The rest of the body may still be on its way, and on a connection kept open it would be
        // taken for the next request.
        EXPECT_NE(answer.head.find("Connection: close"), std::string::npos);
        // 16 MiB lies below both the 20 MB bodies and the 62 MB unpacked one, so holding any of
        // them whole would fail here.
        EXPECT_LT(procStatus("VmHWM") - peakBefore, 16 * 1024) << "KiB more at the peak";
    }
    expectLoginWorks("after-big-bodies");
}

TEST_F(FrontDoorTest, AHugeHeaderLineIsRefusedWithoutBufferingIt) {
    resetPeakMemory();
    long peakBefore = procStatus("VmHWM");
    RawConnection connection(port());
    ASSERT_TRUE(connection.send("GET /account/reset-password HTTP/1.1\r\nHost: pool\r\nX-Big: "));
    // The line has no end, so a server that waits for one would gather all 800 pieces of 64 KiB,
    // 50 MiB in total.
    std::size_t sent = connection.sendUntilAnswered(std::string(64 * 1024, 'a'), 800);  // up to 50 MB
    auto answer = connection.readAnswer();
    EXPECT_EQ(answer.status, 431) << answer.head;
    EXPECT_LT(sent, 800u) << "the refusal came before the line ended";
    EXPECT_LT(procStatus("VmHWM") - peakBefore, 16 * 1024) << "KiB more at the peak";
    expectLoginWorks("after-a-big-header");
}

TEST_F(FrontDoorTest, AmbiguousFramingIsRefused) {
    std::string body = loginBody("framing");
    // Each request can be read as ending in two places. In the second, Content-Length says 4 bytes
    // while the chunked body takes 5; in the third, a lenient parser would read "12x" as 12. A
    // server and a proxy that chose differently would disagree on where the next request starts.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"two different Content-Length values",
         "POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nContent-Length: " + std::to_string(body.size() + 5) + "\r\n\r\n" + body},
        {"Content-Length beside chunked",
         "POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"a Content-Length that is not a number",
         "POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nContent-Length: 12x\r\n\r\n" + body},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(request));
        EXPECT_EQ(connection.readAnswer().status, 400);
    }
}

TEST_F(FrontDoorTest, PipelinedRequestsAreAllAnsweredInOrder) {
    RawConnection connection(port());
    // All three requests leave in one send, before any answer is read. The unknown route comes
    // first, so the login also shows that a 404 leaves the connection usable.
    ASSERT_TRUE(connection.send("GET /no/such/route HTTP/1.1\r\nHost: pool\r\n\r\n" + post(kLogin, loginBody("piped")) +
                                post(kLogin, "{not json")));
    auto first = connection.readAnswer();
    auto second = connection.readAnswer();
    auto third = connection.readAnswer();
    EXPECT_EQ(first.status, 404);
    EXPECT_EQ(second.status, 200);
    EXPECT_NE(second.body.find("sessionTicket"), std::string::npos);
    EXPECT_EQ(third.status, 400);
    EXPECT_NE(third.body.find("not valid JSON"), std::string::npos);
}

TEST_F(FrontDoorTest, HundredsOfSlowHeadersNeitherLockOutALoginNorCostThreads) {
    long threadsBefore = procStatus("Threads");
    // Held by pointer because a connection can be neither copied nor moved, and kept in the vector
    // so that all 300 stay open during the login.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port()));
        ASSERT_TRUE(slow.back()->connected());
        // The header field is left without its line end, so the server has to go on waiting for
        // the rest.
        ASSERT_TRUE(slow.back()->send("POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nX-Slow: a"));
    }
    expectLoginWorks("among-slow-headers");
    // With a thread for each connection the count would rise by about 300. The margin of 8 leaves
    // room for threads started for other reasons.
    EXPECT_LT(procStatus("Threads") - threadsBefore, 8) << "open connections must not hold threads";
}

TEST(FrontDoorDeadlineTest, ARequestHasOneDeadlineAndIdleConnectionsAreClosed) {
    // Starts its own server and not the fixture's, because the time-outs have to be set before it
    // runs.
    TestPoolServer server([](services::ServerConfig& config) {
        // Long enough for a whole request sent at once on a loaded machine, far inside the dribble.
        config.backend.httpRequestTimeoutMs = 1500;
        config.backend.httpIdleTimeoutMs = 300;
    });
    std::uint16_t port = server.server().port("backend");

    // One byte every 100 ms would keep a per-read time-out happy for ever.
    RawConnection dribbling(port);
    ASSERT_TRUE(dribbling.send("POST " + kLogin + " HTTP/1.1\r\nHost: pool\r\nX-"));
    bool closed = false;
    // 40 rounds of 100 ms make 4 s, well past the request deadline of 1.5 s, which should end the
    // loop near round 15.
    for (int i = 0; i < 40 && !closed; ++i) {
        // The result is ignored because the server may close between two bytes; the check at the
        // end of the round notices it.
        dribbling.send("a");
        std::this_thread::sleep_for(100ms);
        closed = dribbling.answerWaiting();
    }
    EXPECT_TRUE(closed) << "still open after 4 s of one byte per 100 ms";

    RawConnection idle(port);
    ASSERT_TRUE(idle.send(post(kLogin, loginBody("idle"))));
    // The answer has to be read first: the idle time-out is about a connection that has finished
    // its request and sends no other.
    EXPECT_EQ(idle.readAnswer().status, 200);
    // The time-out is 300 ms; the 10 s are slack for a loaded machine and cost nothing when the
    // close comes early.
    EXPECT_TRUE(idle.closedWithin(10s)) << "an idle keep-alive connection stays open";
}

}  // namespace
}  // namespace pool::testing
