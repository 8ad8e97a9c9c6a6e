/*
 * Checks downloads and the opening of addresses against a local TestServer. Results wait in the
 * engine's main-thread queue until a frame runs the callbacks, which note what they got in a Seen.
 * The tests therefore run frames until a condition holds, and compare thread ids to show that
 * callbacks run on the test's own thread. Other cases cover redirects, failures, cancelling, a
 * coroutine that awaits a download, and a substitute opener program found through PATH.
 */
#include "platform/engine/web/WebClient.h"

#include "TestServer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/testing/ScopedEnvironment.h"
#include "platform/engine/testing/TempFolder.h"
#include "platform/engine/web/PictureCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace pool::engine {
namespace {

using namespace std::chrono_literals;

// One pixel differs in colour and has alpha 100, so mixed-up rows, columns or channels, or a lost
// alpha, would give other bytes.
Image smallPicture() {
    Image image(4, 2, Color::fromBytes(10, 20, 30));
    image.setPixel(3, 1, Color::fromBytes(250, 0, 0, 100));
    return image;
}

std::string asText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// What the callbacks of one download saw.
struct Seen {
    // Counting rather than flagging lets a test notice a callback that runs twice, or both kinds
    // running for one download.
    int successes = 0;
    int errors = 0;
    std::string text;
    Image image;
    WebError error;
    std::thread::id thread;
};

class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() {
        server.on("/hello", [] { return test::TestServer::Answer{200, "hello, pool"}; });
        server.on("/picture.png", [] {
            return test::TestServer::Answer{200, asText(encodePng(smallPicture())), "image/png"};
        });
        server.on("/old", [] { return test::TestServer::Answer{302, "", "text/plain", "/hello"}; });
        server.on("/escape", [] {
            return test::TestServer::Answer{302, "", "text/plain", "file:///etc/hostname"};
        });
        server.on("/big", [] { return test::TestServer::Answer{200, std::string(100000, 'x')}; });
        server.on("/binary", [] {
            // The length 4 is given because the data begins with a zero byte; without it the
            // string would end there and be empty.
            return test::TestServer::Answer{200, std::string("\0\1\2\xff", 4), "application/octet-stream"};
        });
        server.onHanging("/slow");
    }

    /// Runs frames until the condition holds; false after ten seconds of waiting.
    bool runUntil(const std::function<bool()>& condition) {
        // The condition is tested before the first frame, so one that already holds runs no frame
        // at all. The steady clock keeps the limit free of changes to the system time.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.runFrame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    WebClient::TextCallback noteText(Seen& seen) {
        // Keeps a reference, so the Seen must live until the download can no longer call back.
        return [&seen](const std::string& text) {
            ++seen.successes;
            seen.text = text;
            seen.thread = std::this_thread::get_id();
        };
    }
    WebClient::ErrorCallback noteError(Seen& seen) {
        return [&seen](const WebError& error) {
            ++seen.errors;
            seen.error = error;
            seen.thread = std::this_thread::get_id();
        };
    }

    // The server goes last: the client's kept-alive connections close first, or stopping the
    // server would wait them out.
    test::TestServer server;
    Engine engine;
    WebClient& web = engine.addSystem<WebClient>(engine.mainThread());
};

TEST_F(WebClientTest, TextArrivesThroughTheMainThreadQueue) {
    Seen seen;
    DownloadHandle download = web.downloadText(server.url("/hello"), noteText(seen), noteError(seen));
    // The answer waits in the queue until a frame runs it.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (engine.mainThread().pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The loop also ends at its deadline, so this assertion tells an answer from a time-out. One
    // queued entry is the whole result, and until it runs the download is not done.
    ASSERT_EQ(engine.mainThread().pending(), 1u);
    EXPECT_EQ(seen.successes, 0);
    EXPECT_FALSE(download->done());
    engine.runFrame();
    EXPECT_EQ(seen.successes, 1);
    EXPECT_EQ(seen.errors, 0);
    EXPECT_EQ(seen.text, "hello, pool");
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(download->succeeded());
    EXPECT_EQ(download->httpStatus(), 200);
    EXPECT_EQ(download->text(), "hello, pool");
    EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebClientTest, APictureIsDecoded) {
    Image received;
    std::thread::id thread;
    DownloadHandle download = web.downloadImage(server.url("/picture.png"), [&](const Image& image) {
        received = image;
        thread = std::this_thread::get_id();
    });
    ASSERT_TRUE(runUntil([&] { return download->done(); }));
    ASSERT_TRUE(download->succeeded()) << download->error().message;
    EXPECT_EQ(received.width(), 4);
    EXPECT_EQ(received.height(), 2);
    // PNG is lossless, so the decoded bytes must equal the source exactly, translucent pixel
    // included. The handle must hold the same picture that the callback was given.
    EXPECT_EQ(received.bytes(), smallPicture().bytes());
    EXPECT_EQ(download->image().bytes(), smallPicture().bytes());
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(WebClientTest, BytesAndRedirectsWithinTheWeb) {
    std::vector<std::uint8_t> bytes;
    auto binary = web.downloadBytes(
        server.url("/binary"), [&](std::span<const std::uint8_t> b) { bytes.assign(b.begin(), b.end()); });
    Seen seen;
    auto moved = web.downloadText(server.url("/old"), noteText(seen), noteError(seen));
    ASSERT_TRUE(runUntil([&] { return binary->done() && moved->done(); }));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 0xff}));
    EXPECT_EQ(seen.text, "hello, pool");
}

TEST_F(WebClientTest, ErrorsCarryTheStatusOrCurlsMessage) {
    // A port where nothing listens: taken from a server that has gone.
    std::string refused;
    {
        // Leaving the block destroys the server and frees its port; just the address text is kept.
        test::TestServer gone;
        refused = gone.url("/hello");
    }
    struct Case {
        std::string url;
        int status;
        std::string message;  // a part of it
        DownloadOptions options;
    };
    // Status 0 goes with requests that got no HTTP answer, while 200 and 302 show that a download
    // can fail after one: /big sends 100000 bytes against a limit of 1000. The time-out of 300 ms
    // is far below the ten seconds /slow may hang. "onnect" fits the word with a large or a small
    // first letter.
    const Case cases[] = {
        {server.url("/missing"), 404, "HTTP 404", {}},
        {server.url("/slow"), 0, "timed out", {.timeout = 300ms}},
        {refused, 0, "onnect", {}},
        {server.url("/big"), 200, "larger than 1000 bytes", {.maxBytes = 1000}},
        {server.url("/escape"), 302, "", {}},  // a redirect out of http is not followed
        {"file:///etc/hostname", 0, "only http and https", {}},
        {"ftp://127.0.0.1/x", 0, "only http and https", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Seen seen;
        DownloadHandle download = web.downloadText(c.url, noteText(seen), noteError(seen), c.options);
        ASSERT_TRUE(runUntil([&] { return download->done(); }));
        EXPECT_EQ(seen.successes, 0);
        ASSERT_EQ(seen.errors, 1);
        EXPECT_EQ(seen.error.httpStatus, c.status);
        EXPECT_NE(seen.error.message.find(c.message), std::string::npos) << seen.error.message;
        EXPECT_FALSE(seen.error.message.empty());
        EXPECT_EQ(seen.thread, std::this_thread::get_id());
        EXPECT_FALSE(download->succeeded());
    }
}

TEST_F(WebClientTest, APictureThatIsNotOneIsAnError) {
    Seen seen;
    int pictures = 0;
    // This path answers with status 200 and plain text, so the request itself works and the
    // decoding fails. That is why the error carries 200 and not 0.
    DownloadHandle download = web.downloadImage(
        server.url("/hello"), [&](const Image&) { ++pictures; }, noteError(seen));
    ASSERT_TRUE(runUntil([&] { return download->done(); }));
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(seen.errors, 1);
    EXPECT_EQ(seen.error.httpStatus, 200);
    EXPECT_NE(seen.error.message.find("not a PNG"), std::string::npos);
}

TEST_F(WebClientTest, ACancelledDownloadCallsNothing) {
    Seen seen;
    DownloadHandle download = web.downloadText(server.url("/slow"), noteText(seen), noteError(seen));
    // The path hangs, so the cancel comes before any answer. The handle still reaches done(), with
    // its error set, though neither callback runs.
    download->cancel();
    ASSERT_TRUE(runUntil([&] { return download->done(); }));
    EXPECT_EQ(seen.successes + seen.errors, 0);
    EXPECT_EQ(download->error().message, "cancelled");
}

// A component that fetches in a routine, as the house-ads fetch does.
class Fetcher : public Component {
public:
    // The address is taken by value because the coroutine outlives the call that starts it, and a
    // reference to a temporary would dangle after the suspension. The client is held by reference
    // and must outlive the routine.
    Routine fetch(WebClient& web, std::string url) {
        DownloadHandle download = web.downloadText(std::move(url));
        co_await download->wait();
        resumedAtFrame = time().frameCount();
        text = download->succeeded() ? download->text() : "error";
    }
    std::string text;
    int resumedAtFrame = -1;
};

TEST_F(WebClientTest, ARoutineAwaitsADownload) {
    Fetcher* fetcher = nullptr;
    engine.scenes().registerScene(
        "Test", [&](Scene& scene) { fetcher = &scene.createObject("F").addComponent<Fetcher>(); });
    // The scene's builder sets the pointer, so the scene is loaded and a frame run before fetcher
    // is used.
    engine.scenes().loadScene("Test");
    engine.runFrame();
    fetcher->startRoutine(fetcher->fetch(web, server.url("/hello")));
    ASSERT_TRUE(runUntil([&] { return fetcher->resumedAtFrame >= 0; }));
    EXPECT_EQ(fetcher->text, "hello, pool");
}

TEST_F(WebClientTest, OpensOnlyWebAddressesWithoutAShell) {
    test::TempFolder bin;
    const auto opened = bin.path() / "opened";
    {
        std::ofstream script(bin.path() / "xdg-open");
        // The script writes its first argument under a temporary name and then renames it, so once
        // the test sees the file its content is complete. printf with '%s' adds no newline, which
        // keeps the comparison exact.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << opened.string() << ".tmp\"\nmv \""
               << opened.string() << ".tmp\" \"" << opened.string() << "\"\n";
    }
    std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
    test::ScopedEnvironment env;
    // The folder comes first, so this xdg-open is found before an installed one; the other two let
    // the script find mv.
    env.set("PATH", bin.path().string() + ":/usr/bin:/bin");

    EXPECT_FALSE(web.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(web.openUrl("javascript:alert(1)"));
    EXPECT_FALSE(web.openUrl("http://127.0.0.1/x\nrm -rf /"));
    // To a shell, the &, ;, $( ) and quotes would split the address or run touch; inside a plain
    // argument they are just characters.
    const std::string store = "http://127.0.0.1/store?id=pool&x=$(touch pwned);'quoted'";
    ASSERT_TRUE(web.openUrl(store));
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(opened) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    std::ifstream in(opened);
    std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received, store) << "the address reaches the opener as one argument, unchanged";
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace pool::engine
