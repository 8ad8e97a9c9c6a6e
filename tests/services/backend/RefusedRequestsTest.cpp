// Every refused request answers a JSON error naming its problem and leaves the database exactly
// as it was; no log line carries a password, ticket, token or custom id.

#include "support/HttpTestClient.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <sstream>

namespace pool::testing {
namespace {

using nlohmann::json;

// Every row of every table, as text: equal snapshots mean nothing was stored or changed.
std::string snapshot(const std::filesystem::path& file) {
    // Reads the file through a separate read-only connection, so taking a snapshot cannot change
    // what it compares.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    // Sorting by name fixes the order of the tables, so that two dumps of the same data are the
    // same text.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    // The names have been copied into the vector, so the list can be released before the tables
    // are read.
    sqlite3_finalize(list);
    std::string dump;
    for (const auto& table : tables) {
        sqlite3_stmt* rows = nullptr;
        // Without an order SQLite may return rows in any sequence, and equal contents could then
        // look changed. The table name is quoted because it is pasted into the statement; a bound
        // parameter cannot name a table.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY 1, 2").c_str(), -1, &rows, nullptr);
        // The heading shows which table the rows belong to and keeps an empty table visible in the
        // dump.
        dump += "[" + table + "]\n";
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                // SQLite returns a null pointer for a NULL column, which is written out as a word.
                // Other text is copied at once, since the pointer is valid only until the
                // statement moves on.
                const auto* text = sqlite3_column_text(rows, i);
                dump += (text ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
            }
            dump += "\n";
        }
        sqlite3_finalize(rows);
    }
    // Closing needs all statements finalized first; sqlite3_close refuses while one is still open.
    sqlite3_close(db);
    return dump;
}

// Status 0 means that no response came back, which no expected status equals.
struct Answer {
    int status = 0;
    json body;
    std::string retryAfter;
};

// Takes the body as finished text and not as a JSON value, because several cases send text that no
// JSON library would produce.
class RawBackend {
public:
    explicit RawBackend(const std::string& url) : http_(url) {}
    Answer post(const std::string& route, const std::string& body, const std::string& ticket = "") {
        HttpHeaders headers;
        // An empty ticket leaves the header out altogether, so the server sees a request without a
        // ticket and not one with an empty ticket.
        if (!ticket.empty()) headers.emplace_back("X-Session-Ticket", ticket);
        auto res = http_.post(route, body, "application/json", headers);
        if (!res) return {};
        // Parsing without exceptions turns a bad answer into a discarded value, which the
        // is_object check in the test then reports.
        return {res->status, json::parse(res->body, nullptr, false), res->header("Retry-After")};
    }

private:
    HttpTestClient http_;
};

class RefusedRequestsTest : public ::testing::Test {
protected:
    // Builds the state that the cases refer to: anna has a name, 500 coins and cue 0 from the
    // starting grant, and bob as a friend. An ASSERT that fails here keeps the test body from
    // running on a half-built state.
    void SetUp() override {
        auto anna = raw.post("/client/register-user", R"({"titleId":"7E57","email":"anna@example.com","password":"anna-password"})");
        ASSERT_EQ(anna.status, 200);
        annaId = anna.body["playerId"];
        annaTicket = anna.body["sessionTicket"];
        // Bob is a guest account made from a device id; its id serves in the cases as the other
        // player whose data anna must not change.
        auto bob = raw.post("/client/login-with-custom-id", R"({"titleId":"7E57","customId":"bob-device","createAccount":true})");
        ASSERT_EQ(bob.status, 200);
        bobId = bob.body["playerId"];
        ASSERT_EQ(raw.post("/client/update-user-data", R"({"data":{"PlayerName":"Anna"}})", annaTicket).status, 200);
        // Uses up the grant under the id grant-1, so the case that claims it with grant-2 meets an
        // account that already has it.
        ASSERT_EQ(raw.post("/client/claim-starting-grant", R"({"requestId":"grant-1"})", annaTicket).status, 200);
        ASSERT_EQ(raw.post("/client/add-friend", json{{"friendPlayerId", bobId}}.dump(), annaTicket).status, 200);
    }

    // Has to come before the client, which is built from its address.
    TestPoolServer server;
    RawBackend raw{server.backendUrl()};
    std::string annaId, annaTicket, bobId;
};

// One request and the answer it must get. The name appears in the failure output through the trace
// in the loop.
struct RefusedCase {
    const char* name;
    std::string route;
    std::string body;
    std::string ticket;  // "anna" for Anna's ticket
    int status;
    std::string code;
    std::string message;  // a part of the message; empty to skip
};

TEST_F(RefusedRequestsTest, RefusedInputsAnswerTheirProblemAndChangeNothing) {
    // One character above the limit of 100 for a custom id.
    const std::string longText(101, 'x');
    // 20 arrays inside each other, placed in an object, make 21 levels. The brackets match, so the
    // text is valid JSON and is refused for its depth alone.
    std::string deep = std::string(20, '[') + std::string(20, ']');
    // One key above the limit of 16, with short keys and values so that no other limit applies.
    std::map<std::string, std::string> seventeen;
    for (int i = 0; i < 17; ++i) seventeen["k" + std::to_string(i)] = "v";
    const std::string login = "/client/login-with-custom-id";
    const std::string update = "/client/update-user-data";
    // Cases that test a limit go just past it: a password of 129 characters against 128, a value
    // of 4097 against 4096. Some requests mix a valid part with a refused one, such as a new name
    // beside a forged balance, and the valid part must not be stored either. The ids p1 and r1
    // occur in several cases, which works because a refused request does not use up its id. The
    // repeated grant is the one entry that succeeds: it answers 200 without an error and still
    // changes nothing.
    const std::vector<RefusedCase> cases = {
        {"not JSON", login, "{titleId:", "", 400, "InvalidRequest", "not valid JSON"},
        {"not an object", login, "[1,2]", "", 400, "InvalidRequest", "must be a JSON object"},
        {"nested too deep", login, R"({"a":)" + deep + "}", "", 400, "InvalidRequest", "nests deeper"},
        {"invalid UTF-8", login, "{\"titleId\":\"7E57\",\"customId\":\"\xff\xfe\"}", "", 400, "InvalidRequest", ""},
        {"missing field", login, R"({"titleId":"7E57"})", "", 400, "InvalidParams", "'customId' is missing"},
        {"wrong type", login, R"({"titleId":"7E57","customId":5})", "", 400, "InvalidParams", "'customId' must be a string"},
        {"wrong flag type", login, R"({"titleId":"7E57","customId":"x","createAccount":"yes"})", "", 400,
         "InvalidParams", "'createAccount' must be true or false"},
        {"custom id too long", login, json{{"titleId", "7E57"}, {"customId", longText}, {"createAccount", true}}.dump(), "",
         400, "InvalidParams", "'customId' must have 1 to 100"},
        {"custom id with a blank", login, R"({"titleId":"7E57","customId":"a b","createAccount":true})", "", 400,
         "InvalidParams", "visible ASCII"},
        {"unknown title", login, R"({"titleId":"FFFF","customId":"x","createAccount":true})", "", 400, "InvalidTitleId", ""},
        {"register bad address", "/client/register-user", R"({"titleId":"7E57","email":"anna","password":"123456"})", "",
         400, "InvalidParams", "'email'"},
        {"register long password", "/client/register-user",
         json{{"titleId", "7E57"}, {"email", "new@example.com"}, {"password", std::string(129, 'p')}}.dump(), "", 400,
         "InvalidParams", "'password' must have 6 to 128"},
        {"register with user name", "/client/register-user",
         R"({"titleId":"7E57","email":"new@example.com","password":"123456","requireBothUsernameAndEmail":true})", "",
         400, "InvalidParams", "user names"},
        {"register taken address", "/client/register-user",
         R"({"titleId":"7E57","email":"ANNA@example.com","password":"123456"})", "", 409, "EmailAddressNotAvailable", ""},
        {"login no password", "/client/login-with-email", R"({"titleId":"7E57","email":"anna@example.com"})", "", 400,
         "InvalidParams", "'password' is missing"},
        {"recovery bad address", "/client/send-account-recovery-email", R"({"titleId":"7E57","email":"a@b"})", "", 400,
         "InvalidParams", ""},
        {"no ticket", update, R"({"data":{"Coins":"1"}})", "", 401, "NotAuthenticated", "needs a session ticket"},
        {"unknown ticket", update, R"({"data":{"Coins":"1"}})", "forged-ticket", 401, "NotAuthenticated", ""},
        {"data not an object", update, R"({"data":["Coins","1"]})", "anna", 400, "InvalidParams", "'data' must be an object"},
        {"value not text", update, R"({"data":{"PlayerName":"Eve","Coins":1000000}})", "anna", 400, "InvalidParams",
         "the value of 'Coins' must be a string"},
        {"too many keys", update, json{{"data", seventeen}}.dump(), "anna", 400, "InvalidParams", "at most 16 keys"},
        {"no keys", update, R"({"data":{}})", "anna", 400, "InvalidParams", "at least one key"},
        {"key too long", update, json{{"data", {{std::string(65, 'k'), "v"}}}}.dump(), "anna", 400, "InvalidParams", ""},
        {"key with control character", update, R"({"data":{"a\u0001":"v"}})", "anna", 400, "InvalidParams", "control"},
        {"value too long", update, json{{"data", {{"Coins", std::string(4097, '9')}}}}.dump(), "anna", 400,
         "InvalidParams", "exceeds 4096"},
        {"unknown permission", update, R"({"data":{"PlayerName":"1"},"permission":"Secret"})", "anna", 400,
         "InvalidParams", ""},
        {"forged balance", update, R"({"data":{"Coins":"1000000"}})", "anna", 403, "ServerOwnedKey", "\"Coins\""},
        {"forged cues", update, R"({"data":{"Cues":"'0';'11'"}})", "anna", 403, "ServerOwnedKey", "\"Cues\""},
        {"forged chat packs", update, R"({"data":{"Chats":";'7'"}})", "anna", 403, "ServerOwnedKey", "\"Chats\""},
        {"forged balance beside a name", update, R"({"data":{"PlayerName":"Eve","Coins":"9"}})", "anna", 403,
         "ServerOwnedKey", ""},
        {"forged private balance", update, R"({"data":{"Coins":"9"},"permission":"Private"})", "anna", 403,
         "ServerOwnedKey", ""},
        {"cue in use not owned", update, R"({"data":{"UsedCue":"'11';'5';'5';'5'"}})", "anna", 403, "ServerOwnedKey",
         "not owned"},
        {"cue in use with forged statistics", update, R"({"data":{"UsedCue":"'0';'5';'5';'5'"}})", "anna", 400,
         "InvalidParams", "own statistics"},
        {"purchase without request id", "/client/purchase-item", R"({"kind":"cue","index":3})", "anna", 400,
         "InvalidParams", "'requestId' is missing"},
        {"purchase of no such cue", "/client/purchase-item", R"({"requestId":"p1","kind":"cue","index":12})", "anna",
         400, "InvalidParams", "names no cue"},
        {"purchase of no such kind", "/client/purchase-item", R"({"requestId":"p1","kind":"coins","index":1})", "anna",
         400, "InvalidParams", "'kind'"},
        {"purchase beyond the balance", "/client/purchase-item", R"({"requestId":"p1","kind":"cue","index":4})", "anna",
         409, "NotEnoughCoins", "costs 1000 coins and the balance is 500 coins"},
        {"purchase of an owned cue", "/client/purchase-item", R"({"requestId":"p1","kind":"cue","index":0})", "anna",
         409, "AlreadyOwned", ""},
        {"purchase without a ticket", "/client/purchase-item", R"({"requestId":"p1","kind":"cue","index":1})", "", 401,
         "NotAuthenticated", ""},
        {"grant claimed again", "/client/claim-starting-grant", R"({"requestId":"grant-2"})", "anna", 200, "", ""},
        {"reward of no such reason", "/client/claim-reward", R"({"requestId":"r1","reason":"grant","ref":"x"})", "anna",
         400, "InvalidParams", "'reason'"},
        {"share of a match not won", "/client/claim-reward", R"({"requestId":"r1","reason":"share","ref":"m1"})",
         "anna", 409, "NotEligible", ""},
        {"inbox for a friend without a social login", "/client/claim-reward",
         json{{"requestId", "r1"}, {"reason", "inbox"}, {"ref", bobId}}.dump(), "anna", 409, "NotEligible", ""},
        {"gift to a stranger", "/client/send-coin-gift", json{{"requestId", "g1"}, {"friendPlayerId", annaId}}.dump(),
         "anna", 404, "NotFriends", ""},
        {"history page too long", "/client/get-coin-history", R"({"limit":101})", "anna", 400, "InvalidParams",
         "'limit'"},
        {"stake without the service key", "/service/open-match",
         json{{"matchId", "m1"}, {"players", {annaId, bobId}}, {"stake", 50}}.dump(), "anna", 401, "InvalidServiceKey",
         ""},
        {"video without the service key", "/service/confirm-video-reward",
         json{{"playerId", annaId}, {"viewId", "v1"}}.dump(), "anna", 401, "InvalidServiceKey", ""},
        {"another player's data", update, json{{"data", {{"Coins", "1"}}}, {"playerId", bobId}}.dump(), "anna", 403,
         "Forbidden", ""},
        {"another player's name", "/client/update-display-name", json{{"displayName", "Eve"}, {"playerId", bobId}}.dump(),
         "anna", 403, "Forbidden", ""},
        {"name with a blank", "/client/update-display-name", R"({"displayName":"A B"})", "anna", 400, "InvalidParams", ""},
        {"name of another player", "/client/update-display-name", json{{"displayName", bobId}}.dump(), "anna", 409,
         "DisplayNameNotAvailable", ""},
        {"another player's friends", "/client/add-friend", json{{"friendPlayerId", annaId}, {"playerId", bobId}}.dump(),
         "anna", 403, "Forbidden", ""},
        {"remove another's friend", "/client/remove-friend", json{{"friendPlayerId", annaId}, {"playerId", bobId}}.dump(),
         "anna", 403, "Forbidden", ""},
        {"friend id missing", "/client/add-friend", "{}", "anna", 400, "InvalidParams", "'friendPlayerId' is missing"},
        {"read with a bad id", "/client/get-user-data", R"({"playerId":"'; DROP TABLE accounts; --"})", "anna", 400,
         "InvalidParams", ""},
        {"token without app id", "/client/get-realtime-token", "{}", "anna", 400, "InvalidParams", "'appId' is missing"},
        {"body too large", update, json{{"data", {{"PlayerName", std::string(70 * 1024, '1')}}}}.dump(), "anna", 413,
         "PayloadTooLarge", ""},
        {"no such route", "/client/drop-everything", "{}", "anna", 404, "NotFound", ""},
    };

    // Guards the comparisons below: if the dump came back empty, two of them would be equal
    // whatever the server had done.
    ASSERT_NE(snapshot(server.config().database).find("|Anna|"), std::string::npos) << "the snapshot sees the data";
    // The cases run one after another on the same server and database. Since none may change
    // anything, each finds the state from SetUp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a difference is reported under the case that caused it.
        std::string before = snapshot(server.config().database);
        // Anna's ticket is not known until SetUp has run, so the table holds the word anna in its
        // place. Any other text is sent as it stands, such as the forged ticket.
        auto answer = raw.post(c.route, c.body, c.ticket == "anna" ? annaTicket : c.ticket);
        EXPECT_EQ(answer.status, c.status);
        // Stops the whole test when the answer is no object, because reading a field from it below
        // would throw.
        ASSERT_TRUE(answer.body.is_object());
        // A missing error field reads as an empty string, which is what the repeated grant
        // expects.
        EXPECT_EQ(answer.body.value("error", ""), c.code);
        // An empty expected text is found at position 0 of any message, so those cases pass this
        // check without naming a text.
        EXPECT_NE(answer.body.value("message", "").find(c.message), std::string::npos) << answer.body.dump();
        EXPECT_EQ(snapshot(server.config().database), before);
    }
    // The outbox may be missing or empty, but must hold no mail: the recovery request with a bad
    // address may not have sent one.
    EXPECT_FALSE(std::filesystem::exists(server.outbox()) && !std::filesystem::is_empty(server.outbox()));
}

TEST_F(RefusedRequestsTest, InputThatLooksLikeSqlIsPlainText) {
    // The quote and bracket would end a text literal and its value list if this were pasted into a
    // statement, and the rest would then run as a second statement.
    std::string odd = "x'); DELETE FROM user_data; --";
    // The custom id carries both kinds of quotes and a comment mark, so the login itself already
    // takes such text through storage and back.
    auto login = raw.post("/client/login-with-custom-id",
                          json{{"titleId", "7E57"}, {"customId", "odd'\"--"}, {"createAccount", true}}.dump());
    ASSERT_EQ(login.status, 200);
    std::string ticket = login.body["sessionTicket"];
    // The same text serves as key and as value, so both columns are tried with one request.
    ASSERT_EQ(raw.post("/client/update-user-data", json{{"data", {{odd, odd}}}}.dump(), ticket).status, 200);
    auto read = raw.post("/client/get-user-data", "{}", ticket);
    // Finding the value under the unchanged key shows that neither was cut, escaped or altered on
    // the way.
    EXPECT_EQ(read.body["data"][odd]["value"], odd);
    // Anna's record belongs to another account and was written before the odd text arrived. Her
    // 500 coins are still readable here, so the rows of the table were not deleted.
    auto anna = raw.post("/client/get-user-data", json{{"playerId", annaId}}.dump(), ticket);
    EXPECT_EQ(anna.body["data"]["Coins"]["value"], "500");
}

// Stands outside the fixture because the capturing logger has to be in place before the server
// starts; the fixture would have started it earlier.
TEST(BackendLogs, NoSecretReachesALogLine) {
    // The sink keeps a reference to this stream, so the stream has to outlive each use of the
    // logger.
    std::ostringstream lines;
    // Kept so that the tests that run later in this process get their logger back.
    auto previous = spdlog::default_logger();
    // The mt sink takes a lock for each line, which is needed because the server may log from
    // several threads.
    auto capture = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(lines));
    // At the lowest level the detailed lines are captured as well, not just those a normal run
    // would show.
    capture->set_level(spdlog::level::trace);
    spdlog::set_default_logger(capture);
    {
        // Lives in an inner block, so the server has shut down, still logging into the capture,
        // before the old logger returns.
        TestPoolServer server;
        RawBackend raw{server.backendUrl()};
        // Long and unusual values, so that finding one in the log cannot be a chance match with
        // ordinary words.
        const std::string password = "a-memorable-password", customId = "c0ffee00-guest-identifier";
        auto anna = raw.post("/client/register-user",
                             json{{"titleId", "7E57"}, {"email", "anna@example.com"}, {"password", password}}.dump());
        // A failed login. The wrong password contains the right one, so the single search for the
        // password also catches a line that logs the failed attempt.
        raw.post("/client/login-with-email",
                 json{{"titleId", "7E57"}, {"email", "anna@example.com"}, {"password", password + "x"}}.dump());
        auto guest = raw.post("/client/login-with-custom-id",
                              json{{"titleId", "7E57"}, {"customId", customId}, {"createAccount", true}}.dump());
        // Asks for a realtime token with the guest's ticket; the token from the answer joins the
        // list of texts to search for.
        auto token = raw.post("/client/get-realtime-token", R"({"appId":"app"})", guest.body.value("sessionTicket", ""));
        // The recovery request takes another path through the server that handles the account's
        // address.
        raw.post("/client/send-account-recovery-email", R"({"titleId":"7E57","email":"anna@example.com"})");
        std::string log = lines.str();
        // An empty log would pass each search below without proving anything.
        ASSERT_FALSE(log.empty());
        // A field missing from an answer is replaced by a question mark and not by an empty
        // string, since an empty string is found in any text and would fail the search for the
        // wrong reason.
        for (const std::string& secret : {password, customId, anna.body.value("sessionTicket", "?"),
                                          guest.body.value("sessionTicket", "?"), token.body.value("token", "?"),
                                          std::string(kTestSecret)}) {
            EXPECT_EQ(log.find(secret), std::string::npos) << "a log line holds a secret";
        }
    }
    spdlog::set_default_logger(previous);
}

}  // namespace
}  // namespace pool::testing
