// What the match scene's own components record, read from the scene: the rack the spawner lays,
// the cushion contacts the ball sensors count, and the pocket call the turn start asks for.
#include "MatchTableFixture.h"
#include "game/table/CueController.h"
#include "game/table/RackLayout.h"

#include <set>

namespace pool::game {
namespace {

using namespace engine;
using testing::MatchTable;

// A match scene at table `table`, its rack laid from `seed`; the game state is restored.
struct FreshMatch : ::testing::Test {
    GameManagerData saved = GameManager::Instance();
    Engine engine;
    FreshMatch() {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
    }
    ~FreshMatch() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }
    void load(int table, std::uint32_t seed, const std::function<void(GameManager&)>& state = {}) {
        prepareOfflineMatch(table);
        if (state) state(GameManager::Instance());
        engine.random().seed(seed);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        engine.runFrame();
    }
    static Vector3 at(int ball) { return GameManager::Instance().balls[ball]->transform().position(); }
};

TEST_F(FreshMatch, TheRackStandsInTheSlotsTheRackRulesDrawFromTheEnginesRandomSource) {
    const Vector3 apex = layout::kRackApex;
    for (std::uint32_t seed : {1u, 7u, 42u, 2024u, 99999u}) {
        load(0, seed);
        engine::Random same(seed);
        const auto slots = chooseRackSlots(same);
        std::set<std::pair<float, float>> places;
        for (int k = 1; k <= 15; ++k) {
            const Vector3 expected = rackSlotPosition(slots[k - 1], apex, layout::kBallDiameter);
            EXPECT_NEAR(at(k).x, expected.x, 1e-4f) << "ball " << k << " seed " << seed;
            EXPECT_NEAR(at(k).y, expected.y, 1e-4f) << "ball " << k << " seed " << seed;
            places.insert({at(k).x, at(k).y});
        }
        EXPECT_EQ(places.size(), 15u) << seed;
        // The rules' fixed places: the 8 in the middle of the third row, 1 and 15 at the back corners.
        EXPECT_EQ(slots[7], (RackSlot{2, 1}));
        EXPECT_EQ(slots[0], (RackSlot{4, 0}));
        EXPECT_EQ(slots[14], (RackSlot{4, 4}));
    }
}

TEST_F(FreshMatch, TheTurnStartAsksForAPocketWhereTheTableCallsOne) {
    struct Case {
        int table;
        bool groupCleared;
        bool asks;
    } cases[] = {{0, true, false}, {2, false, false}, {2, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        load(c.table, 1, [&](GameManager& gm) {
            gm.ballsStriked = true;
            gm.playersHaveTypes = true;
            gm.offlinePlayer1OwnSolid = true;
            gm.ownSolids = true;
            gm.solidPoted = c.groupCleared ? 7 : 3;
        });
        // The turn that starts after a shot of the player on this device.
        CueController& cue = *GameManager::Instance().cueController;
        cue.startRoutine(cue.setMyTurn(false));
        engine.runFrame();
        const GameManager& gm = GameManager::Instance();
        int buttonsUp = 0;
        for (GameObject* button : gm.cueController->callPocketsButtons) buttonsUp += button && button->activeSelf();
        EXPECT_EQ(!gm.calledPocket, c.asks) << "table " << c.table << " cleared " << c.groupCleared;
        EXPECT_EQ(buttonsUp, c.asks ? 6 : 0) << "table " << c.table << " cleared " << c.groupCleared;
    }
}

struct CushionRecord : MatchTable {};

TEST_F(CushionRecord, EachBallThatReachesACushionIsListedOnceAndContactsCountAfterTheFirstHit) {
    GameManager& gm = GameManager::Instance();
    gm.ballTouchBeforeStrike.clear();
    gm.ballTouchedBand = 0;
    gm.firstBallTouched = true;
    // Ball 3 bounces between the top and bottom cushions; ball 5 runs into the right one.
    roll(put(3, {-2.5f, -0.69f}), {0, 1, 0}, 20);
    roll(put(5, {3, 1.0f}), {1, 0, 0}, 6);
    runSeconds(6);
    std::vector<std::string> listed = gm.ballTouchBeforeStrike;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Ball3", "Ball5"}));
    EXPECT_GE(gm.ballTouchedBand, 3) << "ball 3 reached a cushion at least twice";
}

TEST_F(CushionRecord, BeforeTheFirstHitCushionsAreListedButNotCounted) {
    GameManager& gm = GameManager::Instance();
    gm.ballTouchBeforeStrike.clear();
    gm.ballTouchedBand = 0;
    gm.firstBallTouched = false;
    roll(put(5, {3, 1.0f}), {1, 0, 0}, 6);
    runSeconds(3);
    EXPECT_EQ(gm.ballTouchBeforeStrike, (std::vector<std::string>{"Ball5"}));
    EXPECT_EQ(gm.ballTouchedBand, 0);
}

}  // namespace
}  // namespace pool::game
