/*
 * Checks the game state's starting values, its declaration order, what its resets change and keep,
 * and its rule switch and ownership queries. One table of field rows drives the whole-state tests:
 * a row can test its field for the initial value, compare it across two states and give its
 * address. The reset tests take a state with every field changed, copy it, edit the copy to the
 * expected outcome, reset the first and compare row by row. Tests that write to the shared
 * instance use a fixture that saves and restores its data.
 */
#include "game/state/GameManager.h"

#include "game/state/RuleSwitches.h"
#include "platform/engine/core/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using pool::game::GameManager;
using pool::game::GameManagerData;

namespace {

// One field of the game state: its name, whether it holds its initial value, and how to compare
// it and find it in two states.
struct FieldRow {
    const char* name;
    // The functions hide the field's type, so one vector can hold rows for bool, float, string,
    // pointer and container fields. In FIELD, f stands for the field under test, so the playerTime
    // row evaluates f == 60.0f.
    std::function<bool(const GameManagerData&)> isInitial;
    // Uses the field's own ==. Strings and containers compare by content, raw and shared pointers
    // by address, so two separate images with equal pixels count as different.
    std::function<bool(const GameManagerData&, const GameManagerData&)> equal;
    std::function<const void*(const GameManagerData&)> address;
};

// clang-format off
#define FIELD(field, initialCheck)                                                                 \
    FieldRow{#field,                                                                               \
             [](const GameManagerData& d) { const auto& f = d.field; return initialCheck; },       \
             [](const GameManagerData& a, const GameManagerData& b) { return a.field == b.field; }, \
             [](const GameManagerData& d) -> const void* { return &d.field; }}
// clang-format on

// Every field, in the declaration order the game relies on, with its initial value.
const std::vector<FieldRow>& fieldRows() {
    // Built on the first call and shared by later ones. The rows that don't start at false, zero,
    // null or empty are playerTime, ownedCues, offlinePlayerTurn, offlinePlayer1OwnSolid,
    // opponentActive and payoutCoins. A new field needs a row at its declared position and a
    // changed value in dirtyState, or the loops over this table won't cover it.
    static const std::vector<FieldRow> rows = {
        FIELD(offlineMode, !f),
        FIELD(playerTime, f == 60.0f),
        FIELD(readyToAnimateCoins, !f),
        FIELD(showTargetLines, !f),
        FIELD(callPocketBlack, !f),
        FIELD(callPocketAll, !f),
        FIELD(inviteFriendActivated, !f),
        FIELD(initMenuScript, f == nullptr),
        FIELD(challengedFriendID, !f.has_value()),
        FIELD(stopTimer, !f),
        FIELD(ownSolids, !f),
        FIELD(playersHaveTypes, !f),
        FIELD(firstBallTouched, !f),
        FIELD(wasFault, !f),
        FIELD(validPot, !f),
        FIELD(ownedCues, f == "'0'"),
        FIELD(ownedChats, f.empty()),
        FIELD(faultMessage, f.empty()),
        FIELD(facebookFriendsMenu, f == nullptr),
        FIELD(matchPlayerObject, f == nullptr),
        FIELD(backButtonMatchPlayers, f == nullptr),
        FIELD(MatchPlayersCanvas, f == nullptr),
        FIELD(gameControllerScript, f == nullptr),
        FIELD(facebookManager, f == nullptr),
        FIELD(whiteBall, f == nullptr),
        FIELD(hasCueInHand, !f),
        FIELD(ballsStriked, !f),
        FIELD(ballTouchBeforeStrike, f.empty()),
        FIELD(ballHand, f == nullptr),
        FIELD(iWon, !f),
        FIELD(iLost, !f),
        FIELD(calledPocket, !f),
        FIELD(solidPoted, f == 0),
        FIELD(stripedPoted, f == 0),
        FIELD(noTypesPotedStriped, !f),
        FIELD(noTypesPotedSolid, !f),
        FIELD(usingCueText, f == nullptr),
        FIELD(ballTouchedBand, f == 0),
        FIELD(receivedInitPositions, !f),
        FIELD(initPositions, !f.has_value()),
        FIELD(balls, f.empty()),
        FIELD(logged, !f),
        FIELD(friendsIDForStatus, f.empty()),
        FIELD(nameMy, !f.has_value()),
        FIELD(avatarMy, f == nullptr),
        FIELD(avatarMyUrl, !f.has_value()),
        FIELD(dialog, f == nullptr),
        FIELD(nameOpponent, !f.has_value()),
        FIELD(avatarOpponent, f == nullptr),
        FIELD(offlinePlayerTurn, f == 1),
        FIELD(offlinePlayer1OwnSolid, f),
        FIELD(facebookIDMy, !f.has_value()),
        FIELD(playerDisconnected, !f),
        FIELD(invitationDialog, f == nullptr),
        FIELD(chatClient, f == nullptr),
        FIELD(coinsCount, f == 0),
        FIELD(roomOwner, !f),
        FIELD(opponentDisconnected, !f),
        FIELD(cueController, f == nullptr),
        FIELD(friendButtonMenu, f == nullptr),
        FIELD(smallMenu, f == nullptr),
        FIELD(playfabManager, f == nullptr),
        FIELD(messageTime, f == 0.0f),
        FIELD(tableNumber, f == 0),
        FIELD(audioSources, f.empty()),
        FIELD(calledPocketID, f == 0),
        FIELD(coinsTextMenu, f == nullptr),
        FIELD(coinsTextShop, f == nullptr),
        FIELD(cueIndex, f == 0),
        FIELD(cuePower, f == 0),
        FIELD(cueAim, f == 0),
        FIELD(cueTime, f == 0),
        FIELD(friendsStatuses, f.empty()),
        FIELD(opponentCueIndex, f == 0),
        FIELD(opponentCueTime, f == 0),
        FIELD(controlAvatars, f == nullptr),
        FIELD(interstitialAds, f == nullptr),
        FIELD(adsScript, f == nullptr),
        FIELD(connectionLost, f == nullptr),
        FIELD(opponentActive, f),
        FIELD(messageInboxPanel, f == nullptr),
        FIELD(listOfStoredFriendIDs, !f.has_value()),
        FIELD(payoutCoins, f == 15000000),
        FIELD(computerLevel, f == 0),
    };
    return rows;
}

#undef FIELD

// A link that is set but never followed: the tests only compare it.
template <typename T>
T* fakeLink(int slot) {
    // Each T gets its own array, since a static local belongs to one template instantiation.
    // Different slots of one type give different non-null addresses, and slot must stay within
    // 0..127. The bytes hold no T, so following the pointer would be undefined.
    static char storage[128];
    return reinterpret_cast<T*>(&storage[slot]);
}

// A state in which every field differs from its initial value.
GameManagerData dirtyState() {
    using namespace pool::game;
    using pool::engine::AudioSource;
    using pool::engine::GameObject;
    using pool::engine::ui::Text;
    // Starts from the initial values and overwrites each one, so opponentActive, which starts
    // true, becomes false and offlinePlayerTurn goes from 1 to 2. Link slots run from 1 to 27
    // without a repeat, so two swapped links of the same type would show up in a comparison.
    GameManagerData d;
    d.offlineMode = true;
    d.playerTime = 75.0f;
    d.readyToAnimateCoins = true;
    d.showTargetLines = true;
    d.callPocketBlack = true;
    d.callPocketAll = true;
    d.inviteFriendActivated = true;
    d.initMenuScript = fakeLink<InitMenuScript>(1);
    d.challengedFriendID = "F00D";
    d.stopTimer = true;
    d.ownSolids = true;
    d.playersHaveTypes = true;
    d.firstBallTouched = true;
    d.wasFault = true;
    d.validPot = true;
    d.ownedCues = "'0';'3'";
    d.ownedChats = "'1'";
    d.faultMessage = "You poted cue ball";
    d.facebookFriendsMenu = fakeLink<FacebookFriendsMenu>(2);
    d.matchPlayerObject = fakeLink<GameObject>(3);
    d.backButtonMatchPlayers = fakeLink<GameObject>(4);
    d.MatchPlayersCanvas = fakeLink<GameObject>(5);
    d.gameControllerScript = fakeLink<GameControllerScript>(6);
    d.facebookManager = fakeLink<FacebookManager>(7);
    d.whiteBall = fakeLink<GameObject>(8);
    d.hasCueInHand = true;
    d.ballsStriked = true;
    d.ballTouchBeforeStrike = {"Ball3", "Ball9"};
    d.ballHand = fakeLink<GameObject>(9);
    d.iWon = true;
    d.iLost = true;
    d.calledPocket = true;
    d.solidPoted = 3;
    d.stripedPoted = 2;
    d.noTypesPotedStriped = true;
    d.noTypesPotedSolid = true;
    d.usingCueText = fakeLink<Text>(10);
    d.ballTouchedBand = 4;
    d.receivedInitPositions = true;
    d.initPositions = std::vector<pool::engine::Vector3>(15, {1.0f, 2.0f, -0.24f});
    d.balls = {fakeLink<GameObject>(11), fakeLink<GameObject>(12)};
    d.logged = true;
    d.friendsIDForStatus = {"A1", "B2"};
    d.nameMy = "Me";
    d.avatarMy = std::make_shared<pool::engine::Image>(2, 2);
    d.avatarMyUrl = "http://127.0.0.1/me.png";
    d.dialog = fakeLink<GameObject>(13);
    d.nameOpponent = "Them";
    d.avatarOpponent = std::make_shared<pool::engine::Image>(2, 2);
    d.offlinePlayerTurn = 2;
    d.offlinePlayer1OwnSolid = false;
    d.facebookIDMy = "1234";
    d.playerDisconnected = true;
    d.invitationDialog = fakeLink<GameObject>(14);
    d.chatClient = fakeLink<pool::platform::chat::ChatClient>(15);
    d.coinsCount = 1200;
    d.roomOwner = true;
    d.opponentDisconnected = true;
    d.cueController = fakeLink<CueController>(16);
    d.friendButtonMenu = fakeLink<GameObject>(17);
    d.smallMenu = fakeLink<GameObject>(18);
    d.playfabManager = fakeLink<PlayFabManager>(19);
    d.messageTime = 12.5f;
    d.tableNumber = 5;
    d.audioSources = {fakeLink<AudioSource>(20)};
    d.calledPocketID = 4;
    d.coinsTextMenu = fakeLink<Text>(21);
    d.coinsTextShop = fakeLink<Text>(22);
    d.cueIndex = 3;
    d.cuePower = 40;
    d.cueAim = 30;
    d.cueTime = 5;
    d.friendsStatuses = {{"A1", "2"}};
    d.opponentCueIndex = 2;
    d.opponentCueTime = 4;
    d.controlAvatars = fakeLink<ControlAvatars>(23);
    d.interstitialAds = fakeLink<InterstitialAdsControllerScript>(24);
    d.adsScript = fakeLink<AdMobObjectController>(25);
    d.connectionLost = fakeLink<ConnectionLostController>(26);
    d.opponentActive = false;
    d.messageInboxPanel = fakeLink<MessageInboxPanel>(27);
    d.listOfStoredFriendIDs = std::vector<std::string>{"99"};
    d.payoutCoins = 500;
    d.computerLevel = 3;
    return d;
}

// EXPECT_TRUE lets the loop go on after a mismatch, so one run names every field that differs.
void expectSameFields(const GameManagerData& actual, const GameManagerData& expected) {
    for (const FieldRow& row : fieldRows()) {
        EXPECT_TRUE(row.equal(actual, expected)) << row.name;
    }
}

// Tests that change the process-wide state put it back as they found it.
class GameManagerTest : public ::testing::Test {
  protected:
    // The cast selects the GameManagerData part of the instance, so only its data is assigned and
    // references to the instance remain valid. This runs after the test body even when an
    // assertion in it has failed.
    void TearDown() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved_; }

  private:
    // Copied while the fixture is built, before the test body runs. GoogleTest builds a new
    // fixture for each test, so each one saves the state it was handed.
    GameManagerData saved_ = GameManager::Instance();
};

// Checked at compile time, so breaking one of these stops the build. With copying barred, auto gm
// = GameManager::Instance() doesn't compile and callers have to hold a reference.
static_assert(!std::is_copy_constructible_v<GameManager>, "no component may keep a copy of the state");
static_assert(std::is_same_v<decltype(GameManagerData::tableNumber), std::int32_t>);
static_assert(std::is_same_v<decltype(GameManagerData::playerTime), float>);
static_assert(std::is_same_v<decltype(GameManagerData::nameMy), std::optional<std::string>>);
static_assert(std::is_same_v<decltype(GameManagerData::avatarMy), std::shared_ptr<pool::engine::Image>>);

TEST(GameManagerFields, FreshStateHoldsEveryInitialValue) {
    const GameManagerData fresh;
    for (const FieldRow& row : fieldRows()) {
        EXPECT_TRUE(row.isInitial(fresh)) << row.name;
    }
}

// Members of one object with the same access have rising addresses in declaration order, so each
// row is compared with the one before it, starting from index 1. Declaring playerTime ahead of
// offlineMode would make the pair at i = 1 fail.
TEST(GameManagerFields, FieldsAreDeclaredInTheGameOrder) {
    const GameManagerData d;
    const auto& rows = fieldRows();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(rows[i - 1].address(d), rows[i].address(d))
            << rows[i - 1].name << " before " << rows[i].name;
    }
}

// Expects the shared instance to be unchanged on entry, which holds in any test order only while
// each test that writes to it uses the fixture.
TEST_F(GameManagerTest, InstanceIsOneObjectStartingFromTheInitialValues) {
    GameManager& first = GameManager::Instance();
    for (const FieldRow& row : fieldRows()) {
        EXPECT_TRUE(row.isInitial(first)) << row.name;
    }
    first.coinsCount = 777;
    GameManager& second = GameManager::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.coinsCount, 777);
}

TEST(GameManagerReset, DirtyStateDiffersInEveryField) {
    // Guards the reset tests below: a field left at its initial value would hide a missed reset.
    const GameManagerData dirty = dirtyState();
    for (const FieldRow& row : fieldRows()) {
        EXPECT_FALSE(row.isInitial(dirty)) << row.name;
    }
}

TEST(GameManagerReset, ResetAllDataEndsTheMatchAndKeepsEverythingElse) {
    GameManagerData state = dirtyState();
    // Copied from state, not made by a second dirtyState() call, because that would create other
    // avatar images and the comparison by address would fail. Fields not assigned below keep their
    // dirty values and so are checked to survive the reset.
    GameManagerData expected = state;
    expected.readyToAnimateCoins = false;
    expected.opponentDisconnected = false;
    expected.offlineMode = false;
    expected.computerLevel = 0;
    expected.stopTimer = false;
    expected.ownSolids = false;
    expected.playersHaveTypes = false;
    expected.firstBallTouched = false;
    expected.wasFault = false;
    expected.validPot = false;
    expected.hasCueInHand = false;
    expected.ballsStriked = false;
    expected.receivedInitPositions = false;
    expected.solidPoted = 0;
    expected.stripedPoted = 0;
    expected.ballTouchedBand = 0;
    expected.messageTime = 0.0f;
    // Reset means back to the value of a new state, so this field and opponentActive go from false
    // to true and offlinePlayerTurn goes from 2 to 1.
    expected.offlinePlayer1OwnSolid = true;
    expected.opponentActive = true;
    expected.offlinePlayerTurn = 1;
    expected.faultMessage = "";
    expected.ballTouchBeforeStrike = {};

    state.resetAllData();

    // iWon, iLost, calledPocket, calledPocketID, noTypesPoted*, roomOwner, tableNumber,
    // payoutCoins, the rule switches, player data, the rack and every link stay as they were.
    expectSameFields(state, expected);
}

// The dirty playerTime of 75 and flags such as wasFault and firstBallTouched are expected to stay.
// A caller that needs those cleared can't rely on resetTurnVariables for it.
TEST(GameManagerReset, ResetTurnVariablesOnlyRestartsTheClock) {
    GameManagerData state = dirtyState();
    GameManagerData expected = state;
    expected.stopTimer = false;
    state.resetTurnVariables();
    expectSameFields(state, expected);
}

// The fields to be kept first get values unlike their initial ones, so a reset that cleared them
// would show. offlineMode and ballTouchBeforeStrike are the two that must change.
TEST_F(GameManagerTest, ResetAllDataOnTheInstanceKeepsResultsAndRoom) {
    GameManager& gm = GameManager::Instance();
    gm.iWon = true;
    gm.iLost = true;
    gm.roomOwner = true;
    gm.calledPocket = true;
    gm.tableNumber = 6;
    gm.offlineMode = true;
    gm.ballTouchBeforeStrike.push_back("Ball1");

    GameManager::Instance().resetAllData();

    EXPECT_TRUE(gm.iWon);
    EXPECT_TRUE(gm.iLost);
    EXPECT_TRUE(gm.roomOwner);
    EXPECT_TRUE(gm.calledPocket);
    EXPECT_EQ(gm.tableNumber, 6);
    EXPECT_FALSE(gm.offlineMode);
    EXPECT_TRUE(gm.ballTouchBeforeStrike.empty());
}

struct TableCase {
    std::int32_t tableNumber;
    bool showTargetLines;
    bool callPocketBlack;
    bool callPocketAll;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Failures then show "table 4" instead of raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << "table " << c.tableNumber;
}

class RuleSwitchesTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(RuleSwitchesTest, FollowTheTableNumber) {
    const TableCase c = GetParam();
    const pool::game::RuleSwitches switches = pool::game::ruleSwitchesForTable(c.tableNumber);
    EXPECT_EQ(switches.showTargetLines, c.showTargetLines);
    EXPECT_EQ(switches.callPocketBlack, c.callPocketBlack);
    EXPECT_EQ(switches.callPocketAll, c.callPocketAll);

    // A new state has all three switches off, so a true seen below was set by applyRuleSwitches,
    // which has to be called after tableNumber is assigned.
    GameManagerData state;
    state.tableNumber = c.tableNumber;
    state.applyRuleSwitches();
    EXPECT_EQ(state.showTargetLines, c.showTargetLines);
    EXPECT_EQ(state.callPocketBlack, c.callPocketBlack);
    EXPECT_EQ(state.callPocketAll, c.callPocketAll);
}

// Table 0 (offline) shows the lines and needs no call; 2-3 call the 8 only; 4+ call every ball;
// 7 and above hide the lines.
INSTANTIATE_TEST_SUITE_P(Tables, RuleSwitchesTest,
                         ::testing::Values(TableCase{0, true, false, false}, TableCase{1, true, false, false},
                                           TableCase{2, true, true, false}, TableCase{3, true, true, false},
                                           TableCase{4, true, true, true}, TableCase{6, true, true, true},
                                           TableCase{7, false, true, true}),
                         [](const auto& info) { return "Table" + std::to_string(info.param.tableNumber); });

// Cue 0 is owned from the start because ownedCues begins with that index in quotes, while
// ownedChats begins empty and so grants no pack.
TEST(GameManagerOwnership, PacksAndCuesOwnedOnlyByExactQuotedIndex) {
    GameManagerData state;
    EXPECT_TRUE(state.ownsCue(0)) << "a new state owns cue 0";
    EXPECT_FALSE(state.ownsCue(1));
    for (int pack = 0; pack < 8; ++pack)
        EXPECT_FALSE(state.ownsChatPack(pack)) << "empty list, pack " << pack;

    // The separator in front of the first entry is accepted. Only packs 2 and 4 are owned, and the
    // loop covers 0 to 7 to show that the others aren't.
    state.ownedChats = ";'2';'4'";
    for (int pack = 0; pack < 8; ++pack) {
        EXPECT_EQ(state.ownsChatPack(pack), pack == 2 || pack == 4) << "pack " << pack;
    }
}

}  // namespace
