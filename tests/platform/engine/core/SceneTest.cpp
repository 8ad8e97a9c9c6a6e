/*
 * Exercises scenes, objects and transforms through a real engine: loading, lookup, copying,
 * destruction and parenting. Many tests check twice, once right after a call and once after
 * runFrame, because lookups change at once while scene changes and removal are settled by the
 * frame. Tagged carries a value and a count of its awakenings, which show whether a component was
 * copied, kept or woken again. References to a destroyed object or component must not be used
 * after the next frame.
 */
#include "platform/engine/core/Engine.h"
#include "platform/engine/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace pool::engine;

namespace {

// Both fields are copied along with the component, so a copy starts from the original's count of
// awakenings.
class Tagged : public Component {
public:
    int value = 0;
    int awakenings = 0;
    void awake() override { ++awakenings; }
};

/// Moves its object to the persistent scene as it wakes (a long-lived component's own choice).
class KeepsItself : public Tagged {
public:
    // Counts first, then takes its object out of the scene while that scene is still waking its
    // objects.
    void awake() override {
        Tagged::awake();
        engine().scenes().dontDestroyOnLoad(gameObject());
    }
};

}  // namespace

TEST(SceneManagerTest, AnObjectThatMovesItselfToThePersistentSceneWhileWakingSkipsNoOther) {
    Engine engine;
    // Two movers in a row are the hard case. If the list shrank under an index, "second" would
    // slide into place 0 while the index went on to 1, and it would never wake.
    engine.scenes().registerScene("A", [](Scene& s) {
        s.createObject("first").addComponent<KeepsItself>();
        s.createObject("second").addComponent<KeepsItself>();
        s.createObject("third").addComponent<Tagged>();
    });
    engine.scenes().loadScene("A");
    engine.runFrame();
    for (const char* name : {"first", "second", "third"}) {
        GameObject* o = engine.scenes().find(name);
        ASSERT_TRUE(o) << name;
        EXPECT_EQ(o->getComponent<Tagged>()->awakenings, 1) << name;
    }
    EXPECT_EQ(&engine.scenes().find("second")->scene(), &engine.scenes().persistentScene());
}

TEST(SceneManagerTest, SceneChangeKeepsSurvivorsAndDropsTheRest) {
    Engine engine;
    int builtB = 0;
    engine.scenes().registerScene("A", [](Scene& s) {
        s.createObject("keeper").addComponent<Tagged>();
        s.createObject("dropped").addComponent<Tagged>();
    });
    engine.scenes().registerScene("B", [&](Scene& s) {
        ++builtB;
        s.createObject("fresh");
    });
    engine.scenes().loadScene("A");
    engine.runFrame();
    GameObject* keeper = engine.scenes().find("keeper");
    ASSERT_TRUE(keeper);
    // Has to happen before B replaces the scene, or keeper would be dropped with the rest.
    engine.scenes().dontDestroyOnLoad(*keeper);

    engine.scenes().loadScene("B");
    EXPECT_TRUE(engine.scenes().find("dropped")) << "the load happens at the end of the frame";
    engine.runFrame();
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(engine.scenes().activeScene().name(), "B");
    // The same address and a single awakening show that the object itself survived, not a copy.
    EXPECT_EQ(engine.scenes().find("keeper"), keeper);
    EXPECT_EQ(keeper->getComponent<Tagged>()->awakenings, 1);
    EXPECT_FALSE(engine.scenes().find("dropped"));
    EXPECT_TRUE(engine.scenes().find("fresh"));
    // A name that was never registered is refused with false.
    EXPECT_FALSE(engine.scenes().loadScene("Nowhere"));
}

TEST(SceneTest, FindByNamePathAndTagSkipInactiveObjects) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& table = scene.createObject("Table");
    GameObject& pocket = scene.createObject("Pocket", &table.transform());
    pocket.setTag("Pot1");
    GameObject& hidden = scene.createObject("Hidden");
    hidden.setTag("Pot1");
    hidden.setActive(false);

    EXPECT_EQ(scene.find("Table/Pocket"), &pocket);
    // A bare name finds a child as well as a top-level object.
    EXPECT_EQ(scene.find("Pocket"), &pocket);
    EXPECT_EQ(scene.find("Hidden"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("Hidden"), &hidden);
    EXPECT_EQ(scene.findAllWithTag("Pot1"), std::vector<GameObject*>{&pocket});
    // Pocket is now inactive through its parent and Hidden by itself, so neither object with the
    // tag is found.
    table.setActive(false);
    EXPECT_EQ(scene.findWithTag("Pot1"), nullptr);
}

TEST(SceneTest, InstantiateCopiesTheTreeWithComponentsAndWakesTheCopyOnce) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& original = scene.createObject("Ball");
    original.setTag("Ball");
    original.setLayer(8);
    original.addComponent<Tagged>().value = 7;
    scene.createObject("Shadow", &original.transform()).transform().setLocalPosition({0.1f, -0.1f, 0});

    GameObject& copy = scene.instantiate(original, Vector3{2, 3, -0.24f}, Quaternion::fromEulerZ(90));
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.tag(), "Ball");
    EXPECT_EQ(copy.layer(), 8);
    ASSERT_TRUE(copy.getComponent<Tagged>());
    EXPECT_EQ(copy.getComponent<Tagged>()->value, 7);
    // The original woke once, so the copy takes over 1 and its own waking makes it 2.
    EXPECT_EQ(copy.getComponent<Tagged>()->awakenings, original.getComponent<Tagged>()->awakenings + 1)
        << "the copy wakes once, after its fields are copied";
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_TRUE(approximately(copy.transform().position(), {2, 3, -0.24f}));
    // The offset (0.1, -0.1) turned by 90 degrees becomes (0.1, 0.1); added to (2, 3) it gives
    // (2.1, 3.1).
    Vector3 shadow = copy.transform().child(0).position();
    EXPECT_TRUE(approximately(shadow, {2.1f, 3.1f, -0.24f}, 1e-4f)) << shadow;  // child turned with the parent
}

TEST(SceneTest, ACopyCanBeCopiedAgainWithItsComponents) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& original = scene.createObject("Ball");
    original.addComponent<Tagged>().value = 7;
    GameObject& copy = scene.instantiate(original);
    // Makes the copy differ from the original, so an 8 below can only have come from the copy.
    copy.getComponent<Tagged>()->value = 8;
    GameObject& copyOfCopy = scene.instantiate(copy);
    ASSERT_TRUE(copyOfCopy.getComponent<Tagged>());
    EXPECT_EQ(copyOfCopy.getComponent<Tagged>()->value, 8);
}

TEST(SceneTest, LookupsFollowComponentsThatComeAndGo) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& ball = scene.createObject("Ball");
    // Asks before anything is added, so a remembered "none" would show up as a failure after the
    // add.
    EXPECT_EQ(ball.getComponent<Tagged>(), nullptr);
    Tagged& first = ball.addComponent<Tagged>();
    EXPECT_EQ(ball.getComponent<Tagged>(), &first);
    // A lookup by base class finds the derived component.
    EXPECT_EQ(ball.getComponent<Component>(), &first);
    scene.destroy(first);
    EXPECT_EQ(ball.getComponent<Tagged>(), nullptr);
    // Lets the frame remove the destroyed component before another of the same type is added.
    engine.runFrame();
    Tagged& second = ball.addComponent<Tagged>();
    EXPECT_EQ(ball.getComponent<Tagged>(), &second);
    // Destroying the whole object hides its components from lookup at once, before any frame has
    // run.
    scene.destroy(ball);
    EXPECT_EQ(ball.getComponent<Tagged>(), nullptr);
}

TEST(SceneTest, DestroyingAParentTakesItsChildrenAndComponentsCanGoAlone) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& parent = scene.createObject("parent");
    scene.createObject("child", &parent.transform());
    GameObject& other = scene.createObject("other");
    Tagged& tagged = other.addComponent<Tagged>();
    scene.destroy(parent);
    scene.destroy(tagged);
    EXPECT_EQ(other.getComponent<Tagged>(), nullptr) << "a destroyed component is gone for lookups at once";
    engine.runFrame();
    // The child went with its parent, though only the parent was named; other outlives the
    // component it lost.
    ASSERT_EQ(scene.objects().size(), 1u);
    EXPECT_EQ(scene.objects()[0].get(), &other);
    EXPECT_TRUE(other.components().empty());
}

TEST(TransformTest, ParentingKeepsWorldPlacement) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& a = scene.createObject("a");
    a.transform().setPosition({1, 2, 0});
    a.transform().setRotation(Quaternion::fromEulerZ(90));
    a.transform().setLocalScale({2, 2, 1});
    GameObject& b = scene.createObject("b");
    b.transform().setPosition({1, 4, 0});
    b.transform().setParent(&a.transform());
    EXPECT_TRUE(approximately(b.transform().position(), {1, 4, 0}));
    // b lies (0, 2) from a. Undoing the turn of 90 degrees gives (2, 0), and undoing the scale of
    // 2 gives (1, 0).
    EXPECT_TRUE(approximately(b.transform().localPosition(), {1, 0, 0})) << b.transform().localPosition();
    // The version lets a user of the transform notice a change of world placement, so it has to
    // grow when only the parent moves.
    auto before = b.transform().version();
    a.transform().translate({1, 0, 0});
    EXPECT_GT(b.transform().version(), before) << "a parent's move counts as the child's";
    EXPECT_TRUE(approximately(b.transform().position(), {2, 4, 0}));
}

TEST(TransformTest, PuttingAnObjectUnderItsOwnChildIsRefusedAloud) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent.transform());
    pool::test::LogCapture log;
    // Accepting this would close a loop of parents, and a walk up to the root would never end.
    // Both links must stay as they were.
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    EXPECT_NE(log.all().find("cannot be put under itself"), std::string::npos) << log.all();
}
