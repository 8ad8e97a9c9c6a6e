// A real-time token works only in the service of the application it was issued for, and a
// password reset ends every token signed before it: through pool-server's back-end, reset page,
// room service and chat service.

#include "platform/chat/ChatTestRig.h"
#include "support/HttpTestClient.h"
#include "support/RoomTestSupport.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace pool::testing {
namespace {

using nlohmann::json;
// RawSocket::authenticate() always sends this id in its Hello, so the server has to be configured
// with the same one for the room logins to work.
constexpr const char* kRoomsApp = pool::rooms_test::kAppId;
constexpr const char* kChatApp = pool::testing::chat::kAppId;

// Runs the back-end, rooms and chat in one server so that a token can be fetched over HTTP and
// then tried on either real-time service. The tests sign in with call() or login(), pass that
// answer to token(), and hand the result to roomsAccept() or chatAccepts().
class RealtimeTokenLifeTest : public ::testing::Test {
protected:
    TestPoolServer server{[](services::ServerConfig& c) {
        c.services = {"backend", "rooms", "chat"};
        c.realtime.roomsAppId = kRoomsApp;
        c.realtime.chatAppId = kChatApp;
    }};
    // Must stay declared after the server: members are initialised in order, and this one needs
    // the server's URL.
    HttpTestClient backend{server.backendUrl()};

    json call(const std::string& route, const json& body, const std::string& ticket = "") {
        HttpHeaders headers;
        if (!ticket.empty()) headers.emplace_back("X-Session-Ticket", ticket);
        auto answer = backend.post(route, body.dump(), "application/json", headers);
        // A non-fatal check, so the helper can still return a value; the route and the body in the
        // message show which call failed.
        EXPECT_TRUE(answer && answer->status == 200) << route << ": " << (answer ? answer->body : "no answer");
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // throw, and a missing answer gives a null one.
        return answer ? json::parse(answer->body, nullptr, false) : json();
    }
    json login(const std::string& password) {
        return call("/client/login-with-email",
                    {{"titleId", kTestTitleId}, {"email", "anna@example.com"}, {"password", password}});
    }
    // Takes the whole sign-in answer because the session ticket in it proves to the back-end who
    // is asking. Registration and login answers both serve.
    std::string token(const json& signIn, const std::string& appId) {
        return call("/client/get-realtime-token", {{"appId", appId}}, signIn["sessionTicket"])["token"];
    }

    bool roomsAccept(const std::string& playerId, const std::string& token) {
        // A new connection for each attempt, so no earlier login can influence the result; it
        // closes on return. The token must not be empty, or authenticate() would sign one of its
        // own.
        pool::rooms_test::RawSocket socket(server.server().port("rooms"));
        return socket.authenticate(playerId, token);
    }
    bool chatAccepts(const std::string& playerId, const std::string& token) {
        chat::ChatUser user;
        user.id = playerId;
        user.client = std::make_unique<platform::chat::ChatClient>(
            user.listener, platform::chat::ChatClientSettings{"127.0.0.1", server.server().port("chat")});
        // True here only means that the attempt began. Whether the token was accepted shows up
        // later in the listener.
        EXPECT_TRUE(user.client->connect(kChatApp, "1.0", chat::ChatTestRig::auth(playerId, token)));
        auto until = std::chrono::steady_clock::now() + chat::kDeadline;
        // The listener changes only while service() runs, so the loop keeps calling it until the
        // client is connected, is disconnected or reaches the deadline.
        while (user.listener.connected == 0 && user.listener.disconnects.empty() &&
               std::chrono::steady_clock::now() < until)
            user.client->service();
        // A refusal and a time-out both end up as false.
        return user.listener.connected == 1;
    }

    // Resets the password through the e-mailed link's page.
    void resetPassword(const std::string& newPassword) {
        call("/client/send-account-recovery-email", {{"titleId", kTestTitleId}, {"email", "anna@example.com"}});
        // Takes the first entry in the outbox, and directory order is unspecified, so the outbox
        // should hold just this one mail. It must also be written by the time the request above
        // returns.
        std::filesystem::path mail = std::filesystem::directory_iterator(server.outbox())->path();
        std::ifstream in(mail);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch link;
        // Group 1 catches the value without its name: "token=ab_1-c" gives "ab_1-c". The character
        // set is that of URL-safe base64, so the match ends at the first other character.
        ASSERT_TRUE(std::regex_search(text, link, std::regex(R"(token=([A-Za-z0-9_-]+))")));
        auto done = backend.postForm("/account/reset-password",
                                     {{"token", link[1]}, {"password", newPassword}, {"confirm", newPassword}});
        ASSERT_TRUE(done);
        ASSERT_EQ(done->status, 200);
    }
};

TEST_F(RealtimeTokenLifeTest, ATokenWorksOnlyForItsApplication) {
    json anna = call("/client/register-user",
                     {{"titleId", kTestTitleId}, {"email", "anna@example.com"}, {"password", "old-password"}});
    std::string playerId = anna["playerId"];
    std::string roomsToken = token(anna, kRoomsApp);
    std::string chatToken = token(anna, kChatApp);
    // The matching pairs are tried first, so the two refusals below can be put down to the swapped
    // application and not to a bad player id or an unreachable service.
    EXPECT_TRUE(roomsAccept(playerId, roomsToken));
    EXPECT_TRUE(chatAccepts(playerId, chatToken));
    EXPECT_FALSE(roomsAccept(playerId, chatToken)) << "a chat token in the room service";
    EXPECT_FALSE(chatAccepts(playerId, roomsToken)) << "a room token in the chat service";
}

TEST_F(RealtimeTokenLifeTest, APasswordResetEndsTheTokensSignedBeforeIt) {
    json anna = call("/client/register-user",
                     {{"titleId", kTestTitleId}, {"email", "anna@example.com"}, {"password", "old-password"}});
    std::string playerId = anna["playerId"];
    std::string roomsBefore = token(anna, kRoomsApp);
    std::string chatBefore = token(anna, kChatApp);
    // Shows that the token worked before the reset; without this, the refusal afterwards would
    // prove nothing.
    ASSERT_TRUE(roomsAccept(playerId, roomsBefore));

    resetPassword("new-password");
    EXPECT_FALSE(roomsAccept(playerId, roomsBefore));
    EXPECT_FALSE(chatAccepts(playerId, chatBefore));

    // Signs in again with the new password, so these tokens are issued after the reset and must be
    // accepted although the player is the same.
    json again = login("new-password");
    EXPECT_TRUE(roomsAccept(playerId, token(again, kRoomsApp)));
    EXPECT_TRUE(chatAccepts(playerId, token(again, kChatApp)));
}

}  // namespace
}  // namespace pool::testing
