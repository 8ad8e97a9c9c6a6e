// The pocket-call buttons over the pockets: which turns must call a pocket, and a press on a
// button through the pointer records the call, marks the pocket and takes every button away.

#include "MatchScreenFixture.h"
#include "game/screens/CallPocketButtonController.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {
namespace {

// A table with the answers expected while the player's own group is still open and once it is
// cleared.
struct CallCase {
    int table;
    bool callWithGroupOpen;
    bool callWithGroupCleared;
};

// Tables 0 and 1 ask for no call, 2 and 3 ask once the group is down, and 4, 5, 7 and 9 ask from
// the start.
TEST(PocketCallRequired, FollowsTheTableAndWhetherTheGroupIsCleared) {
    const CallCase cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, true},
                              {4, true, true},   {5, true, true},   {7, true, true},  {9, true, true}};
    for (const CallCase& c : cases) {
        for (bool solids : {true, false}) {
            GameManagerData state;
            state.tableNumber = c.table;
            state.applyRuleSwitches();
            state.ownSolids = solids;
            state.solidPoted = solids ? 6 : 7;  // the other group's count never clears this one
            state.stripedPoted = solids ? 7 : 6;
            EXPECT_EQ(pocketCallRequired(state), c.callWithGroupOpen)
                << "table " << c.table << " solids " << solids;
            (solids ? state.solidPoted : state.stripedPoted) = 7;
            // The own group has gone from 6 to 7 while the other stayed at 7, so this step alone
            // must turn tables 2 and 3 from no call to a call.
            EXPECT_EQ(pocketCallRequired(state), c.callWithGroupCleared)
                << "table " << c.table << " solids " << solids;
        }
    }
}

class CallPocketButtonTest : public MatchScreenFixture {
  protected:
    /// What the cue controller does when it asks for a call: the message, and the buttons up.
    /// The bubble is up while the player chooses.
    void askForCall() {
        // A call recorded in an earlier round would otherwise satisfy the check after the next
        // press.
        GameManager::Instance().calledPocket = false;
        controller->showMessage(std::string(StaticStrings::callPocket));
        showPocketButtons(screen.callPocketsButtons);
        // Half a second lets the show animation bring the buttons to full alpha, which the
        // pressing test asserts before it taps.
        runSeconds(0.5f);
    }
    // The check after a press expects one marker alone, so the marker lit by the previous press
    // has to go first.
    void hideMarkers() {
        for (engine::GameObject* marker : screen.calledPockets) marker->setActive(false);
    }
};

TEST_F(CallPocketButtonTest, TheButtonsAreTaggedAndNumberedLikeThePockets) {
    offline();
    load();
    for (int k = 1; k <= 6; ++k) {
        // Pockets are numbered from 1 and the arrays from 0: pocket 3 has its button, marker and
        // position at index 2.
        engine::GameObject* button = screen.callPocketsButtons[k - 1];
        EXPECT_EQ(button->tag(), "callPocket");
        EXPECT_FALSE(button->activeSelf()) << "hidden until a call is asked";
        auto* controller = button->getComponent<CallPocketButtonController>();
        EXPECT_EQ(controller->potNumber, k);
        EXPECT_EQ(controller->calledPocket, screen.calledPockets[k - 1]);
        EXPECT_FLOAT_EQ(button->transform().position().x, layout::kPockets[k - 1].x);
        EXPECT_FLOAT_EQ(button->transform().position().y, layout::kPockets[k - 1].y);
    }
}

TEST_F(CallPocketButtonTest, PressingAPocketRecordsTheCallAndHidesEveryButton) {
    offline();
    load();
    GameManager& gm = GameManager::Instance();
    // The six rounds share one scene, so they also show that buttons hidden by one call come up
    // again for the next.
    for (int k = 1; k <= 6; ++k) {
        askForCall();
        auto* picture = screen.callPocketsButtons[k - 1]->getComponent<engine::SpriteRenderer>();
        ASSERT_FLOAT_EQ(picture->color.a, 1) << "the show animation makes them visible";
        tapWorld(layout::kPockets[k - 1]);
        EXPECT_TRUE(gm.calledPocket) << k;
        EXPECT_EQ(gm.calledPocketID, k);
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(screen.calledPockets[j - 1]->activeSelf(), j == k)
                << "marker " << j << " after pocket " << k;
            engine::GameObject* button = screen.callPocketsButtons[j - 1];
            EXPECT_FALSE(button->activeSelf());
            // With alpha back at 0, the assertion at the start of the next round can pass only if
            // the show animation has run again.
            EXPECT_FLOAT_EQ(button->getComponent<engine::SpriteRenderer>()->color.a, 0);
        }
        hideMarkers();
    }
}

TEST_F(CallPocketButtonTest, APressBesideThePocketsCallsNothing) {
    offline();
    load();
    askForCall();
    // The table's centre lies away from the pockets. A press there must not end the question: the
    // buttons stay up for another try.
    tapWorld({layout::kTableCentreX, layout::kTableCentreY, 0});
    EXPECT_FALSE(GameManager::Instance().calledPocket);
    for (engine::GameObject* button : screen.callPocketsButtons) EXPECT_TRUE(button->activeSelf());
}

}  // namespace
}  // namespace pool::game
