// The social client against the stand-in of a real pool-server: the friends graph, invitations
// and shares answered through the dialog routes, and the ways users become friends.

#include "SocialHarness.h"

#include "platform/social/SocialClient.h"

namespace pool::testing {
namespace {

using platform::social::AppRequestDialog;
using platform::social::AppRequestParams;
using platform::social::AppRequestResult;
using platform::social::GraphResult;
using platform::social::ShareDialog;
using platform::social::ShareResult;
using platform::social::SocialError;
using nlohmann::json;

class SocialClientTest : public ::testing::Test {
protected:
    // Must stay above the users: members are initialised in declaration order, and the users'
    // initialisers call into h.
    SocialHarness h;
    StandInUser anna = h.player("anna");
    StandInUser bob = h.player("bob");      // plays the game
    StandInUser carla = h.user("carla");    // does not play yet
    StandInUser dave = h.user("dave");      // does not play yet
    StandInUser erik = h.user("erik");      // nobody's friend

    void SetUp() override {
        for (auto* friendOfAnna : {&bob, &carla, &dave}) h.befriend(anna, *friendOfAnna);
        // The friendships go in through server commands by name and need no client token. From
        // here on the client's requests are anna's until a test sets another token.
        h.signInAs(anna);
    }

    GraphResult graph(const std::string& query) {
        std::optional<GraphResult> result;
        h.social->graphRequest(query, [&](const GraphResult& r) { result = r; });
        // EXPECT does not leave the function, so after a timeout the helper goes on; value_or then
        // returns a filler instead of reading an empty optional.
        EXPECT_TRUE(h.runUntil([&] { return result.has_value(); }));
        return result.value_or(GraphResult{"no answer", {}, {}});
    }

    // Holds the dialog or the error, whichever callback ran. A test may call std::get on it
    // directly: if the other kind arrived it throws, which GoogleTest reports as a failure of that
    // test.
    std::variant<AppRequestDialog, SocialError> openPicker(const AppRequestParams& params) {
        std::optional<std::variant<AppRequestDialog, SocialError>> outcome;
        h.social->client().openAppRequestDialog(
            params, [&](const AppRequestDialog& d) { outcome = d; }, [&](const SocialError& e) { outcome = e; });
        EXPECT_TRUE(h.runUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(SocialError{0, "NoAnswer", ""});
    }

    // Takes bare ids and checks nothing against the offered candidates, so tests can send
    // recipients the picker would not show, duplicates, or the id of a dialog already answered.
    AppRequestResult answerPicker(const std::string& dialogId, const std::vector<std::string>& to, bool cancel) {
        std::optional<AppRequestResult> result;
        h.social->client().answerAppRequestDialog(dialogId, to, cancel, [&](const AppRequestResult& r) { result = r; });
        EXPECT_TRUE(h.runUntil([&] { return result.has_value(); }));
        return result.value_or(AppRequestResult{});
    }

    // Runs both steps as one: the callback that receives the dialog sends the answer at once. An
    // error on opening is folded into a ShareResult, so callers look at the same error field
    // whichever step refused.
    ShareResult share(const std::string& link, bool cancel) {
        std::optional<ShareResult> result;
        h.social->client().openShareDialog(
            {link, "I'm playing Pool!", ""},
            [&](const ShareDialog& d) {
                h.social->client().answerShareDialog(d.dialogId, cancel, [&](const ShareResult& r) { result = r; });
            },
            [&](const SocialError& e) { result = ShareResult{false, e.text(), {}, {}}; });
        EXPECT_TRUE(h.runUntil([&] { return result.has_value(); }));
        return result.value_or(ShareResult{});
    }

    // Keeps the order of the data, so comparisons with its result check order as well as content.
    // Each item must carry a string id.
    static std::vector<std::string> idsOf(const json& data) {
        std::vector<std::string> ids;
        for (const auto& item : data) ids.push_back(item["id"].get<std::string>());
        return ids;
    }
};

TEST_F(SocialClientTest, InvitableFriendsAreTheFriendsWhoDoNotPlayWithNamesAndPictures) {
    auto invitable = graph("/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)");
    ASSERT_TRUE(invitable.error.empty()) << invitable.error;
    json data = json::parse(invitable.rawResult)["data"];
    // bob is left out because player() signed him in to the game, erik because he is not
    // befriended in this test.
    EXPECT_EQ(idsOf(data), (std::vector<std::string>{carla.id, dave.id}));
    EXPECT_EQ(data[0]["name"], "carla");
    std::string url = data[0]["picture"]["data"]["url"];
    // The size asked for in picture.width(100).height(100) has to come back as the query of the
    // picture's address.
    EXPECT_NE(url.find("/social/picture/" + carla.id + "?width=100&height=100"), std::string::npos) << url;

    // The complement of the list above: only the friend who plays. The path also works without the
    // leading slash used in the first request.
    auto players = graph("me/friends?fields=id,name");
    EXPECT_EQ(idsOf(json::parse(players.rawResult)["data"]), (std::vector<std::string>{bob.id}));

    // Two friends are invitable, so a limit of 1 cuts the list to its first entry, carla.
    EXPECT_EQ(idsOf(json::parse(graph("me/invitable_friends?limit=1").rawResult)["data"]),
              (std::vector<std::string>{carla.id}));
    // Once a friend signs in to the game he is no longer invitable.
    h.signInToGame(carla);
    // signInToGame fetches a token for carla but does not hand it to the client, so this is still
    // anna's list.
    EXPECT_EQ(idsOf(json::parse(graph("me/invitable_friends?limit=10").rawResult)["data"]),
              (std::vector<std::string>{dave.id}));
}

TEST_F(SocialClientTest, GraphErrorsArriveAsTheErrorText) {
    // Replaces anna's token in the client, so the request reaches the server with one it does not
    // know. Signing anna in again below is needed, or the parameter checks would meet the token
    // error first.
    h.social->setAccessToken("not-a-token", "");
    auto refused = graph("me/invitable_friends?fields=id");
    EXPECT_NE(refused.error.find("InvalidAccessToken"), std::string::npos) << refused.error;
    h.signInAs(anna);
    // A field outside the permitted ones refuses the whole request; it is not dropped from the
    // answer.
    EXPECT_NE(graph("me/invitable_friends?fields=id,email").error.find("InvalidParams"), std::string::npos);
    EXPECT_NE(graph("me/invitable_friends?limit=0").error.find("limit"), std::string::npos);
    auto name = graph("me?fields=first_name");
    // The harness builds the first name as "First" plus the user name, hence "Firstanna".
    // resultDictionary gives the field without parsing the raw text.
    EXPECT_EQ(name.resultDictionary["first_name"], "Firstanna");
}

TEST_F(SocialClientTest, ThePickerOffersTheFilteredFriendsAndSendsToThePickedOnes) {
    // A maximum of 0 sets no cap: the two recipients sent below are accepted with it.
    AppRequestParams params{"Zumo Invite friends", {}, {"app_non_users"}, 0, "", ""};
    auto opened = openPicker(params);
    ASSERT_TRUE(std::holds_alternative<AppRequestDialog>(opened));
    auto dialog = std::get<AppRequestDialog>(opened);
    std::vector<std::string> offered;
    for (const auto& c : dialog.candidates) offered.push_back(c.id);
    EXPECT_EQ(offered, (std::vector<std::string>{carla.id, dave.id}));
    EXPECT_FALSE(dialog.candidates[0].pictureUrl.empty());

    auto sent = answerPicker(dialog.dialogId, {carla.id, dave.id}, false);
    ASSERT_TRUE(sent.error.empty()) << sent.error;
    EXPECT_FALSE(sent.cancelled);
    // The raw answer carries the recipients as one string joined by commas, while sent.to holds
    // them split. recipientsOfAnswer has to make the same list from the raw text.
    EXPECT_EQ(json::parse(sent.rawResult)["to"], carla.id + "," + dave.id);
    EXPECT_EQ(sent.to, (std::vector<std::string>{carla.id, dave.id}));
    EXPECT_EQ(platform::social::recipientsOfAnswer(sent.rawResult), sent.to);

    // A dialog is answered once.
    auto again = answerPicker(dialog.dialogId, {carla.id}, false);
    EXPECT_NE(again.error.find("DialogNotFound"), std::string::npos);
}

TEST_F(SocialClientTest, ACancelledPickerSendsNothingAndHasNoRecipients) {
    auto dialog = std::get<AppRequestDialog>(openPicker({"Zumo Invite friends", {}, {"app_non_users"}, 0, "", ""}));
    auto cancelled = answerPicker(dialog.dialogId, {}, true);
    // Cancelling is an outcome of its own, not a failure: the flag is set and the error stays
    // empty. The recipients must also come out empty when read from the raw answer.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.error.empty());
    EXPECT_TRUE(platform::social::recipientsOfAnswer(cancelled.rawResult).empty());
}

TEST_F(SocialClientTest, RecipientsOutsideTheFilterOrTheFriendsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> filters;
        std::vector<std::string> picked;
        std::optional<int> max;
        const char* code;
    };
    // The picks are refused for different reasons: bob is a friend but plays, so app_non_users
    // shuts him out; erik passes the empty filter but is no friend; two picks exceed a maximum of
    // 1. An empty or repeated pick counts as bad parameters, not as a forbidden recipient.
    std::vector<Case> cases = {
        {"a player under the non-players filter", {"app_non_users"}, {bob.id}, 0, "RecipientNotAllowed"},
        {"someone who is no friend", {}, {erik.id}, 0, "RecipientNotAllowed"},
        {"more than the maximum", {}, {carla.id, dave.id}, 1, "InvalidParams"},
        {"nobody", {}, {}, 0, "InvalidParams"},
        {"the same friend twice", {}, {carla.id, carla.id}, 0, "InvalidParams"},
    };
    // Every case opens a picker of its own, and opening must succeed: these refusals come only
    // when the answer is sent.
    for (const auto& c : cases) {
        auto dialog = std::get<AppRequestDialog>(openPicker({"Come play", {}, c.filters, c.max, "", ""}));
        auto refused = answerPicker(dialog.dialogId, c.picked, false);
        EXPECT_NE(refused.error.find(c.code), std::string::npos) << c.what << ": " << refused.error;
        EXPECT_TRUE(refused.to.empty()) << c.what;
    }
    // A request naming its recipient opens with that one friend picked; a stranger is refused at once.
    auto named = std::get<AppRequestDialog>(openPicker({"Come play this great game!", {dave.id}, {}, {}, {}, {}}));
    ASSERT_EQ(named.candidates.size(), 1u);
    EXPECT_EQ(named.selected, (std::vector<std::string>{dave.id}));
    // With the recipient named in the request, the check moves to the opening, so there is no
    // dialog to answer and the outcome is an error with status 403.
    auto stranger = openPicker({"Come play", {erik.id}, {}, {}, {}, {}});
    ASSERT_TRUE(std::holds_alternative<SocialError>(stranger));
    EXPECT_EQ(std::get<SocialError>(stranger).httpStatus, 403);
    // An unknown filter name also fails on opening, but as a bad request rather than a forbidden
    // one.
    auto badFilter = openPicker({"Come play", {}, {"everyone"}, {}, {}, {}});
    EXPECT_EQ(std::get<SocialError>(badFilter).httpStatus, 400);
}

TEST_F(SocialClientTest, ADialogBelongsToTheUserWhoOpenedIt) {
    auto dialog = std::get<AppRequestDialog>(openPicker({"Zumo Invite friends", {}, {}, 0, "", ""}));
    // Swaps the token in the same client, so the dialog id stays known here while the server sees
    // another user. The answer is the same DialogNotFound that a used-up dialog gives.
    h.signInAs(bob);
    auto foreign = answerPicker(dialog.dialogId, {anna.id}, false);
    EXPECT_NE(foreign.error.find("DialogNotFound"), std::string::npos);
}

TEST_F(SocialClientTest, AShareAnswersPostedCancelledOrAnError) {
    auto posted = share("https://play.google.com/store/apps/details?id=dev.pool", false);
    EXPECT_TRUE(posted.error.empty()) << posted.error;
    EXPECT_FALSE(posted.cancelled);
    EXPECT_TRUE(posted.postId.empty());  // the stand-in's default, like a network without publish rights

    auto cancelled = share("https://play.google.com/store/apps/details?id=dev.pool", true);
    EXPECT_TRUE(cancelled.cancelled);

    // A link with a scheme other than a web address must be refused, and share passes the error on
    // from either step.
    auto refused = share("javascript:alert(1)", false);
    EXPECT_NE(refused.error.find("InvalidParams"), std::string::npos) << refused.error;
}

TEST(SocialShareWithPostIds, APostedShareCarriesItsPostIdWhenTheNetworkGivesOne) {
    // Post ids are a server setting that has to be in place when the harness builds its server, so
    // this test makes its own harness instead of using the fixture's.
    SocialHarness h([](services::ServerConfig& c) { c.social.sharePostIds = true; });
    auto anna = h.player("anna");
    h.signInAs(anna);
    std::optional<ShareResult> result;
    h.social->client().openShareDialog(
        {"https://example.org/pool", "", ""},
        [&](const ShareDialog& d) {
            h.social->client().answerShareDialog(d.dialogId, false, [&](const ShareResult& r) { result = r; });
        },
        [&](const SocialError& e) { FAIL() << e.text(); });
    ASSERT_TRUE(h.runUntil([&] { return result.has_value(); }));
    // The id starts with the sharer's user id and an underscore; the rest is left open.
    EXPECT_TRUE(result->postId.starts_with(anna.id + "_")) << result->postId;
}

TEST_F(SocialClientTest, FriendshipsComeFromTheCommandsAndTheFriendsPage) {
    // Talks to the server directly over HTTP, so the client's token plays no part and anna stays
    // signed in for the graph requests further down.
    HttpTestClient http(h.server.socialUrl());
    auto page = http.get(std::string(protocol::social::route::kFriendsPage));
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_NE(page->body.find("<form"), std::string::npos);

    // Each post acts as erik, who proves himself with the password in the form. The harness gives
    // users the password "secret-" plus their name, so "secret-erik" is the right one.
    auto post = [&](const std::string& password, const std::string& friendName, const std::string& action) {
        return http.postForm(std::string(protocol::social::route::kFriendsPage),
                             {{"userName", "erik"}, {"password", password}, {"friendName", friendName}, {"action", action}});
    };
    auto added = post("secret-erik", "anna", "add");
    ASSERT_TRUE(added && added->status == 200);
    EXPECT_NE(added->body.find("You and anna are friends now."), std::string::npos);
    EXPECT_NE(added->body.find("anna (plays)"), std::string::npos);
    // bob exists, so the wrong password alone accounts for the 401.
    auto wrong = post("not-the-password", "bob", "add");
    EXPECT_EQ(wrong->status, 401);
    // The unknown name doubles as markup: the page may repeat it only in escaped form.
    auto unknown = post("secret-erik", "<script>", "add");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(unknown->body.find("<script>"), std::string::npos);  // escaped
    // erik is anna's friend now, and not invitable, since he never played either way round:
    EXPECT_EQ(idsOf(json::parse(graph("me/invitable_friends?limit=10").rawResult)["data"]),
              (std::vector<std::string>{carla.id, dave.id, erik.id}));

    // anna is named first here although erik made the friendship, so the pair has no direction.
    // The command returns 0 on success and 1 when a user is paired with himself.
    services::SocialFriendCommand remove{services::SocialFriendCommand::Action::Remove, "anna", "erik"};
    EXPECT_EQ(services::runSocialFriendCommand(h.server.config(), remove), 0);
    services::SocialFriendCommand self{services::SocialFriendCommand::Action::Add, "anna", "anna"};
    EXPECT_EQ(services::runSocialFriendCommand(h.server.config(), self), 1);
    EXPECT_EQ(idsOf(json::parse(graph("me/invitable_friends?limit=10").rawResult)["data"]),
              (std::vector<std::string>{carla.id, dave.id}));
}

}  // namespace
}  // namespace pool::testing
