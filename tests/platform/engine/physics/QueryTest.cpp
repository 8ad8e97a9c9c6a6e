// Sphere casts and raycasts: distances against the geometry, layer masks, triggers, and colliders
// that the cast starts inside.

#include "PhysicsTestScene.h"

#include "platform/engine/physics/Physics.h"

#include <cmath>

namespace pool::engine::testing {
namespace {

// One layer for each kind of object, so a mask can pick or leave out a single one.
constexpr int kBallLayer = 8;
constexpr int kCushionLayer = 9;
constexpr int kPocketLayer = 10;

// A ball at (2, 0.1), a cushion whose inner face is x = -2.5 (y from -3 to 3) and a pocket of
// radius 0.3 at (0, 3), all at the balls' depth.
class QueryScene : public PhysicsTestScene {
  protected:
    // The box is centred at x = -3 and is 1 wide and 6 tall, which puts its inner face at -2.5 and
    // its corners at y = -3 and 3. The distances in both tables are worked out from these numbers.
    QueryScene() {
        addBall("ball", 2, 0.1f).setLayer(kBallLayer);
        addBox("cushion", {-3, 0, kBallDepth}, {1, 6, 1}).setLayer(kCushionLayer);
        addSphereTrigger("pocket", {0, 3, kBallDepth}, 0.3f).setLayer(kPocketLayer);
    }
};

// One row serves both tables. For a sphere cast, expectedDistance is how far the sphere's centre
// travels; for a raycast it is the length of the ray up to the surface. The direction need not
// have unit length.
struct CastCase {
    const char* name;
    Vector3 origin;  // depth added
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expectedObject;  // null: no hit
    float expectedDistance;
    Vector3 expectedNormal;
};

constexpr LayerMask kAll = LayerMask::everything();
constexpr QueryTriggers kHitTriggers = QueryTriggers::Collide;

class SphereCastTest : public QueryScene, public ::testing::WithParamInterface<CastCase> {};

TEST_P(SphereCastTest, DistanceMatchesTheGeometry) {
    const CastCase& c = GetParam();
    // The z of the row is replaced by the balls' depth, so rows can be written in the plane of the
    // table.
    Vector3 origin{c.origin.x, c.origin.y, kBallDepth};
    auto hit = physics.sphereCast(origin, kBallRadius, c.direction, c.maxDistance, c.mask, c.triggers);
    // A row without an expected object ends here, since there is no hit to look into. The message
    // reads the hit only when the check fails, which is when there is one.
    if (!c.expectedObject) {
        EXPECT_FALSE(hit) << c.name << ": hit " << hit->gameObject().name();
        return;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->gameObject().name(), c.expectedObject) << c.name;
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f) << c.name;
    // The normal points from the surface that was hit back towards the cast sphere.
    EXPECT_TRUE(approximately(hit->normal, c.expectedNormal, 2e-3f)) << c.name << ": " << hit->normal;
    // The hit point lies on the cast sphere where it stops.
    Vector3 centreAtHit = origin + c.direction.normalized() * hit->distance;
    // Checks the hit point independently of the normal: it must be one radius from the place where
    // the centre stopped.
    EXPECT_NEAR(Vector3::distance(centreAtHit, hit->point), kBallRadius, 2e-3f) << c.name;
}

// Two spheres touch when their centres are 0.36 apart. With the path 0.1 beside the ball's centre,
// sqrt(0.36² - 0.1²) = 0.346 of that lies along the path, so the cast stops at 2 - 0.346 = 1.654.
const float kGlancing = 2 - std::sqrt(0.36f * 0.36f - 0.1f * 0.1f);
// The cast runs at y = 3.1, 0.1 above the corner at (-2.5, 3). The sphere touches it when
// sqrt(0.18² - 0.1²) = 0.150 is left along the path, after 2.350 units.
const float kPastCorner = 2.5f - std::sqrt(0.18f * 0.18f - 0.1f * 0.1f);
// Points from the corner to the sphere's centre at contact, not along either face of the box:
// about (0.83, 0.56).
const Vector3 kCornerNormal = Vector3{std::sqrt(0.18f * 0.18f - 0.1f * 0.1f), 0.1f, 0}.normalized();

// Head on, the cast stops at 2 - 0.36 = 1.64, so a limit of 1.5 finds nothing; a path 0.4 beside
// the ball misses, as 0.4 exceeds 0.36. The cushion stops it at 2.5 - 0.18 = 2.32 and the pocket
// at 3 - 0.3 - 0.18 = 2.52. From afar the centre moves 4 + 2.5 - 0.18 = 6.32 in x, scaled up by
// the slant of the path. A collider overlapped at the start is skipped in either direction.
INSTANTIATE_TEST_SUITE_P(
    Table, SphereCastTest,
    ::testing::Values(
        CastCase{"ball head on", {0, 0.1f}, {1, 0}, 15, kAll, kHitTriggers, "ball", 1.64f, {-1, 0, 0}},
        CastCase{"ball off centre",
                 {0, 0},
                 {1, 0},
                 15,
                 kAll,
                 kHitTriggers,
                 "ball",
                 kGlancing,
                 Vector3{-std::sqrt(0.36f * 0.36f - 0.01f), -0.1f, 0}.normalized()},
        CastCase{"ball on the diagonal",
                 {1, -0.9f},
                 {1, 1},
                 15,
                 kAll,
                 kHitTriggers,
                 "ball",
                 std::sqrt(2.0f) - 0.36f,
                 Vector3{-1, -1, 0}.normalized()},
        CastCase{"ball missed", {0, 0.5f}, {1, 0}, 15, kAll, kHitTriggers, nullptr, 0, {}},
        CastCase{"ball too far", {0, 0.1f}, {1, 0}, 1.5f, kAll, kHitTriggers, nullptr, 0, {}},
        CastCase{"ball's layer masked out",
                 {0, 0.1f},
                 {1, 0},
                 15,
                 kAll.without(kBallLayer),
                 kHitTriggers,
                 nullptr,
                 0,
                 {}},
        CastCase{"cushion face", {0, 0}, {-1, 0}, 15, kAll, kHitTriggers, "cushion", 2.32f, {1, 0, 0}},
        CastCase{"cushion face from afar", {4, -2}, {-6.5f, 2.5f}, 15, kAll, kHitTriggers, "cushion",
                 std::sqrt(6.5f * 6.5f + 2.5f * 2.5f) * 6.32f / 6.5f, {1, 0, 0}},
        CastCase{"cushion corner",
                 {0, 3.1f},
                 {-1, 0},
                 15,
                 kAll,
                 kHitTriggers,
                 "cushion",
                 kPastCorner,
                 kCornerNormal},
        CastCase{"only the cushion's layer",
                 {0, 0},
                 {-1, 0},
                 15,
                 LayerMask::of({kCushionLayer}),
                 kHitTriggers,
                 "cushion",
                 2.32f,
                 {1, 0, 0}},
        CastCase{"starting inside the ball skips it",
                 {1.9f, 0.1f},
                 {-1, 0},
                 15,
                 kAll,
                 kHitTriggers,
                 "cushion",
                 4.22f,
                 {1, 0, 0}},
        CastCase{"starting inside the ball, towards its far side",
                 {1.9f, 0.1f},
                 {1, 0},
                 15,
                 kAll,
                 kHitTriggers,
                 nullptr,
                 0,
                 {}},
        CastCase{"pocket when triggers count",
                 {0, 0},
                 {0, 1},
                 15,
                 kAll,
                 QueryTriggers::Collide,
                 "pocket",
                 2.52f,
                 {0, -1, 0}},
        CastCase{"pocket when triggers do not count",
                 {0, 0},
                 {0, 1},
                 15,
                 kAll,
                 QueryTriggers::Ignore,
                 nullptr,
                 0,
                 {}}),
    [](const auto& info) { return std::to_string(info.index); });

class RaycastTest : public QueryScene, public ::testing::WithParamInterface<CastCase> {};

// The same checks as for the sphere cast with the radius gone, so the hit point must lie on the
// ray itself, exactly at the reported distance. Tolerances are tighter here.
TEST_P(RaycastTest, DistanceMatchesTheGeometry) {
    const CastCase& c = GetParam();
    Vector3 origin{c.origin.x, c.origin.y, kBallDepth};
    auto hit = physics.raycast(origin, c.direction, c.maxDistance, c.mask, c.triggers);
    if (!c.expectedObject) {
        EXPECT_FALSE(hit) << c.name << ": hit " << hit->gameObject().name();
        return;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->gameObject().name(), c.expectedObject) << c.name;
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f) << c.name;
    EXPECT_TRUE(approximately(hit->normal, c.expectedNormal, 1e-3f)) << c.name << ": " << hit->normal;
    EXPECT_TRUE(approximately(hit->point, origin + c.direction.normalized() * hit->distance, 1e-4f))
        << c.name;
}

// Without a radius of its own the ray goes further: 2 - 0.18 = 1.82 to the ball, 2.5 to the
// cushion and 3 - 0.3 = 2.7 to the pocket. A ray from the ball's centre leaves it unnoticed and
// hits the cushion after 2 + 2.5 = 4.5. A zero direction gives no hit.
INSTANTIATE_TEST_SUITE_P(
    Table, RaycastTest,
    ::testing::Values(
        CastCase{"ball", {0, 0.1f}, {1, 0}, 15, kAll, kHitTriggers, "ball", 1.82f, {-1, 0, 0}},
        CastCase{"cushion", {0, 0}, {-1, 0}, 15, kAll, kHitTriggers, "cushion", 2.5f, {1, 0, 0}},
        CastCase{"cushion from afar", {4, -2}, {-6.5f, 2.5f}, 15, kAll, kHitTriggers, "cushion",
                 std::sqrt(6.5f * 6.5f + 2.5f * 2.5f), {1, 0, 0}},
        CastCase{"from inside the ball, out through it",
                 {2, 0.1f},
                 {-1, 0},
                 15,
                 kAll,
                 kHitTriggers,
                 "cushion",
                 4.5f,
                 {1, 0, 0}},
        CastCase{"masked out",
                 {0, 0.1f},
                 {1, 0},
                 15,
                 LayerMask::of({kCushionLayer}),
                 kHitTriggers,
                 nullptr,
                 0,
                 {}},
        CastCase{"pocket", {0, 0}, {0, 1}, 15, kAll, QueryTriggers::Collide, "pocket", 2.7f, {0, -1, 0}},
        CastCase{"through the pocket", {0, 0}, {0, 1}, 15, kAll, QueryTriggers::Ignore, nullptr, 0, {}},
        CastCase{"no direction", {0, 0}, {0, 0}, 15, kAll, kHitTriggers, nullptr, 0, {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(QueryScene, ACastFromABallsCentreDoesNotFindTheBallItself) {
    addBall("cue", -1, 0.1f).setLayer(kBallLayer);
    // The mask includes the cue ball's own layer on purpose. The cue ball is left out because the
    // cast starts inside it, not because it was filtered, and the next ball is met at 3 - 0.36 =
    // 2.64.
    auto hit = Physics::sphereCast(engine, {-1, 0.1f, kBallDepth}, kBallRadius, {1, 0, 0}, 15,
                                   LayerMask::of({kBallLayer, kCushionLayer}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "ball");
    EXPECT_NEAR(hit->distance, 3 - 0.36f, 1e-3f);
}

TEST_F(QueryScene, TouchingAtTheStartIsAHitAtDistanceZero) {
    // Marks the border of the skipping rule: a sphere that just touches at the start counts as a
    // hit, while one that overlaps deeper, as in the table, does not.
    auto hit = physics.sphereCast({2 - 0.36f, 0.1f, kBallDepth}, kBallRadius, {1, 0, 0}, 15);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "ball");
    EXPECT_NEAR(hit->distance, 0, 1e-3f);
}

TEST_F(QueryScene, QueriesSeeATeleportAtOnce) {
    // No step runs between the move and the query, so the query itself must take up the changed
    // transform.
    scene().find("ball")->transform().setPosition({4, 0.1f, kBallDepth});
    auto hit = physics.raycast({0, 0.1f, kBallDepth}, {1, 0, 0}, 15);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4 - kBallRadius, 1e-4f);

    // The same for a collider without a Rigidbody: centred at -6 and 1 wide, its face is now at
    // -5.5.
    scene().find("cushion")->transform().setPosition({-6, 0, kBallDepth});
    hit = physics.raycast({0, 0, kBallDepth}, {-1, 0, 0}, 15);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
}

// A plain test with a bare engine: the static calls must cope with having no PhysicsWorld and
// answer with no hit, or with false for the layer query.
TEST(PhysicsWithoutWorld, QueriesFindNothing) {
    Engine engine;
    EXPECT_FALSE(Physics::raycast(engine, {0, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(Physics::sphereCast(engine, {0, 0, 0}, 0.2f, {1, 0, 0}));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(engine, 1, 2));
}

TEST_F(QueryScene, BadCastsFindNothing) {
    EXPECT_FALSE(physics.sphereCast({0, 0.1f, kBallDepth}, 0, {1, 0, 0}, 15));
    EXPECT_FALSE(physics.sphereCast({0, 0.1f, kBallDepth}, -1, {1, 0, 0}, 15));
    EXPECT_FALSE(physics.raycast({NAN, 0, 0}, {1, 0, 0}, 15));
    EXPECT_FALSE(physics.raycast({0, 0.1f, kBallDepth}, {1, 0, 0}, -2));
    // Same origin and direction as the refused casts above, so those fail for their radius or
    // length alone. An infinite length is a valid one.
    EXPECT_TRUE(physics.raycast({0, 0.1f, kBallDepth}, {1, 0, 0}, Physics::kInfinity));
}

}  // namespace
}  // namespace pool::engine::testing
