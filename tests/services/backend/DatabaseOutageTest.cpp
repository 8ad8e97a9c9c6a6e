// A back-end on PostgreSQL while its database server is down: requests answer 503 with a clear
// error, and once the server is back everything works again with nothing lost.

#include "support/HttpTestClient.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pool::testing {
namespace {

using nlohmann::json;

// Follows one session through an outage: log in and store "Anna", stop PostgreSQL, try to write
// "Bella", start it again. The pool server keeps running throughout, so it must recover its
// database access by itself, and the ticket from before must still work.
TEST(DatabaseOutage, RequestsAnswer503WhileTheDatabaseIsDownThenWorkAgain) {
    // Declared before the server that uses it, so it is destroyed after it.
    TestDatabase db(Engine::Postgres);
    TestPoolServer server([&](services::ServerConfig& c) { c.database = db.location(); });
    HttpTestClient http(server.backendUrl());
    auto post = [&](const std::string& route, const json& body, const std::string& ticket = "") {
        HttpHeaders headers;
        // The login has no ticket yet and sends no header at all, rather than an empty one.
        if (!ticket.empty()) headers.emplace_back("X-Session-Ticket", ticket);
        return http.post(route, body.dump(), "application/json", headers);
    };
    auto login = post("/client/login-with-custom-id", {{"titleId", kTestTitleId}, {"customId", "anna-device"}, {"createAccount", true}});
    ASSERT_TRUE(login && login->status == 200);
    auto answer = json::parse(login->body);
    std::string ticket = answer["sessionTicket"], playerId = answer["playerId"];
    ASSERT_EQ(post("/client/update-user-data", {{"data", {{"PlayerName", "Anna"}}}}, ticket)->status, 200);

    db.postgres()->stop();
    auto down = post("/client/update-user-data", {{"data", {{"PlayerName", "Bella"}}}}, ticket);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503) << down->body;
    // Clients can tell the outage from a fault of their own by this error name, and Retry-After
    // must be present.
    EXPECT_EQ(json::parse(down->body)["error"], "ServerBusy");
    EXPECT_FALSE(down->header("Retry-After").empty());
    EXPECT_EQ(post("/client/get-user-data", {{"playerId", playerId}}, ticket)->status, 503);

    db.postgres()->start();
    auto read = post("/client/get-user-data", {{"playerId", playerId}}, ticket);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200) << read->body;
    // Still "Anna": the write answered with 503 was not applied later.
    EXPECT_EQ(json::parse(read->body)["data"]["PlayerName"]["value"], "Anna");
    EXPECT_EQ(post("/client/update-user-data", {{"data", {{"PlayerName", "Bella"}}}}, ticket)->status, 200);
}

}  // namespace
}  // namespace pool::testing
