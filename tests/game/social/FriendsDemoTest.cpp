// Two game processes, each a player without a person (`--demo --friends ROLE`), against one
// pool-server in this process: they meet at a table and become friends from the match menu and
// the friendship dialog; the invitee quits and the inviter sees him offline, then online when he
// comes back; coins are asked for, given, refused and gifted through the free-coins panel and the
// dialogs; a challenge is turned down, the next accepted, and both reach the private match with the
// stake paid. The match itself is the online match's (its own test); the games are stopped once it
// has started on both.
#include "game/state/StaticStrings.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace pool::game {
namespace {

using nlohmann::json;
using testing::GameProcess;

constexpr auto kPatience = std::chrono::seconds(150);

/// The steps of one kind ("step" of the trace, or "event" of the match lines), in order.
std::vector<json> stepsOf(const GameProcess& game, const std::string& kind) {
    std::vector<json> steps;
    for (json& line : game.lines())
        if (line.value("step", line.value("event", "")) == kind) steps.push_back(std::move(line));
    return steps;
}

/// Whether one of the game's lines of that kind holds every field of `fields`.
bool printed(const GameProcess& game, const std::string& kind, const json& fields) {
    for (const json& line : stepsOf(game, kind)) {
        bool all = true;
        for (const auto& [key, value] : fields.items()) all = all && line.contains(key) && line[key] == value;
        if (all) return true;
    }
    return false;
}

class FriendsDemo : public ::testing::Test {
  protected:
    FriendsDemo()
        : server([](services::ServerConfig& c) {
              c.services = {"social", "backend", "rooms", "chat"};
              c.titleId = StaticStrings::PlayFabTitleID();
          }) {}

    bool start(GameProcess& game, const char* role) {
        std::vector<std::string> args{"--headless", "--demo", "--friends", role, "--table", "1", "--log-level", "info"};
        for (auto& o : testing::gameServiceOptions(server)) args.push_back(o);
        return game.start(args);
    }
    /// Waits until `condition` holds while every game in `running` still runs.
    ::testing::AssertionResult until(const std::function<bool()>& condition, std::vector<GameProcess*> running) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            for (GameProcess* game : running)
                if (!game->running()) return ::testing::AssertionFailure() << "a game ended early:\n" << game->logTail();
            if (std::chrono::steady_clock::now() > deadline) return ::testing::AssertionFailure() << "timed out";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ::testing::AssertionSuccess();
    }
    static std::string idOf(const GameProcess& game) {
        for (const json& line : stepsOf(game, "message"))
            if (line.contains("from")) return line["from"];
        return "";
    }

    testing::TestPoolServer server;
    GameProcess inviter{POOL_BINARY, "pool-friends-inviter"};
    GameProcess invitee{POOL_BINARY, "pool-friends-invitee"};
};

TEST_F(FriendsDemo, TwoGamesBefriendFollowPresenceTradeCoinsAndMeetInThePrivateMatch) {
    ASSERT_TRUE(start(inviter, "inviter"));
    // The invitee looks for a table once the inviter waits at it (two searches at once may each make a room).
    ASSERT_TRUE(until([&] { return printed(inviter, "rooms", {{"state", "room"}, {"owner", true}}); }, {&inviter}));

    // First run of the invitee: no friend yet, so it meets the inviter, adds him back and quits.
    ASSERT_TRUE(start(invitee, "invitee"));
    ASSERT_EQ(invitee.wait(), 0) << invitee.logTail();
    EXPECT_TRUE(printed(invitee, "friend", {{"action", "added back"}}));
    ASSERT_EQ(stepsOf(invitee, "dialog").size(), 1u);
    EXPECT_TRUE(stepsOf(invitee, "dialog")[0]["text"].get<std::string>().ends_with(" want to add you to Friends"));
    EXPECT_TRUE(printed(inviter, "friend", {{"action", "asked"}}));
    EXPECT_TRUE(until([&] { return printed(inviter, "friend", {{"action", "added"}}); }, {&inviter}));

    // The inviter's friends screen shows him offline; his second run brings him online.
    ASSERT_TRUE(until([&] { return printed(inviter, "presence", {{"status", 0}}); }, {&inviter}));
    auto sawOffline = [&] {
        for (const json& line : stepsOf(inviter, "bot"))
            if (line.value("did", "").starts_with("sees ") && line.value("did", "").ends_with(" Offline")) return true;
        return false;
    };
    ASSERT_TRUE(until(sawOffline, {&inviter}));
    ASSERT_TRUE(start(invitee, "invitee"));
    auto bothInTheMatch = [&] {
        return printed(inviter, "match", {{"table", 1}}) && printed(invitee, "match", {{"table", 1}});
    };
    ASSERT_TRUE(until(bothInTheMatch, {&inviter, &invitee}));
    inviter.signal(SIGTERM);
    invitee.signal(SIGTERM);
    EXPECT_EQ(inviter.wait(), 128 + SIGTERM);
    EXPECT_EQ(invitee.wait(), 128 + SIGTERM);

    const std::string inviterId = idOf(invitee), inviteeId = idOf(inviter);
    ASSERT_FALSE(inviterId.empty());
    ASSERT_FALSE(inviteeId.empty());
    std::vector<int> seen;  // what the inviter saw of the invitee, from his offline report on
    for (const json& p : stepsOf(inviter, "presence"))
        if (p["user"] == inviteeId && (!seen.empty() || p["status"] == 0)) seen.push_back(p["status"]);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], 2) << "online once he comes back";
    EXPECT_TRUE(printed(invitee, "presence", {{"user", inviterId}, {"status", 2}}));

    // The request: asked by the invitee, accepted by the inviter at no cost, credited when confirmed.
    EXPECT_TRUE(printed(invitee, "message", {{"kind", "COINS_REQUESTED"}, {"to", inviterId}}));
    EXPECT_TRUE(printed(inviter, "message", {{"kind", "COINS_REQUEST_ACCEPTED"}, {"to", inviteeId}}));
    EXPECT_TRUE(printed(invitee, "coins", {{"change", 50}, {"coins", 500}}));
    // The gift: the panel first shows the request waiting a day and the gift ready.
    const std::vector<json> panels = stepsOf(invitee, "freeCoins");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]["request"], "ready");
    EXPECT_EQ(panels[1]["request"], "waiting");
    EXPECT_GT(panels[1]["requestSecondsLeft"].get<int>(), 86000);
    EXPECT_EQ(panels[1]["gift"], "ready");
    EXPECT_TRUE(printed(invitee, "message", {{"kind", "COINS_SEND"}, {"to", inviterId}}));
    const std::vector<json> inviterDialogs = stepsOf(inviter, "dialog");
    EXPECT_TRUE(std::any_of(inviterDialogs.begin(), inviterDialogs.end(), [](const json& d) {
        return d.value("text", "").ends_with(" sent you coins") && d["amount"] == "50";
    }));
    // 500, -50 stake, +100 for the match the invitee left, +50 gift.
    EXPECT_TRUE(printed(inviter, "coins", {{"change", 50}, {"coins", 600}}));
    // The inviter's own request, turned down.
    EXPECT_TRUE(printed(inviter, "message", {{"kind", "COINS_REQUESTED"}, {"to", inviteeId}}));
    EXPECT_TRUE(printed(invitee, "message", {{"kind", "COINS_REQUEST_REJECTED"}, {"to", inviterId}}));
    auto inviterSaw = [&](const std::string& end) {
        return std::any_of(inviterDialogs.begin(), inviterDialogs.end(),
                           [&](const json& d) { return d.value("text", "").ends_with(end); });
    };
    EXPECT_TRUE(inviterSaw(" rejected your request."));

    // The first challenge turned down, the second accepted, and the private match started on both sides.
    const std::vector<json> sent = stepsOf(inviter, "message");
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const json& m) { return m["kind"] == "INVITE_SEND"; }), 2);
    EXPECT_TRUE(printed(invitee, "message", {{"kind", "INVITE_REJECT"}, {"to", inviterId}}));
    EXPECT_TRUE(inviterSaw(" can't play right now"));
    EXPECT_TRUE(printed(inviter, "message", {{"kind", "INVITE_SEND"}, {"to", inviteeId}}));
    EXPECT_TRUE(printed(invitee, "message", {{"kind", "INVITE_ACCEPT"}, {"to", inviterId}}));
    EXPECT_TRUE(printed(inviter, "message", {{"kind", "INVITE_START"}, {"to", inviteeId}}));
    const int players = stepsOf(inviter, "match").at(0)["player"].get<int>() + stepsOf(invitee, "match").at(0)["player"].get<int>();
    EXPECT_EQ(players, 3) << "one made the private room, the other joined it";
    EXPECT_TRUE(printed(inviter, "coins", {{"change", -50}, {"coins", 550}}));
    EXPECT_TRUE(printed(invitee, "coins", {{"change", -50}, {"coins", 450}}));
    for (const GameProcess* game : {&inviter, &invitee})
        for (const json& line : game->lines()) EXPECT_NE(line.value("event", ""), "error") << line.dump();
}

}  // namespace
}  // namespace pool::game
