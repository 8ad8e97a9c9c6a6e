/*
 * Tries each legal ball against the six pockets and turns what is playable into an angle and a
 * pull of the slider. pocketShot rejects or scores one pair, scoredShots sorts the results, and
 * the two planShot overloads take one, falling back to safety when the list is empty. The overload
 * with a skill picks through chooseAmong and then disturbs aim and pull. placeCueBall runs the
 * same pocketShot from spots of its own, so placement and play agree on what a good shot is. No
 * state is kept between calls, and chance comes only from the Random passed in.
 */
#include "game/ai/ShotPlanner.h"

#include "platform/engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace pool::game {

using engine::Vector3;

namespace {

struct ScoredShot {
    PlannedShot shot;
    float score = 0;
};

Vector3 flat(Vector3 v) { return {v.x, v.y, 0}; }

float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = flat(b - a);
    const float lengthSq = Vector3::dot(ab, ab);
    // A zero-length segment counts as the point a. The clamp measures to an end when p lies past
    // it: from (0,0) to (4,0), a ball at (6,0) gives t = 1.5, cut to 1, and a distance of 2.
    float t = lengthSq > 0 ? Vector3::dot(flat(p - a), ab) / lengthSq : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return (flat(a) + ab * t - flat(p)).magnitude();
}

// `clearance` is measured between centres. The list must not hold the cue ball itself: it would
// lie at distance 0 from its own path and block every shot.
bool pathClear(Vector3 a, Vector3 b, const std::vector<PlannerBall>& balls, int ignore, float clearance) {
    for (const auto& ball : balls)
        if (ball.number != ignore && distanceToSegment(ball.position, a, b) < clearance) return false;
    return true;
}

float powerFor(float cueDistance, float objectDistance, float cutCos, const TableGeometry& t) {
    // Worked backwards from the pocket: the speed that just rolls the distance, plus 2 to spare.
    // With the default table, 2 units to the pocket need 1.57 + 2 = 3.57; a straight hit from 3
    // units away then needs a strike of about 5.6, a pull of 0.20.
    const float objectSpeed = std::sqrt(2 * t.rollingDeceleration * objectDistance) + 2.0f;
    // Only the part of the cue ball's speed along the line of centres passes to the object ball,
    // so a thinner cut needs a faster contact.
    const float contactSpeed = objectSpeed / std::max(cutCos, 0.3f);
    // Sliding costs more than rolling; count the cue ball's run at five times the rolling loss.
    const float strikeSpeed = std::sqrt(contactSpeed * contactSpeed + 10 * t.rollingDeceleration * cueDistance);
    return std::clamp(1.4f * strikeSpeed / t.maxCueBallSpeed, 0.12f, 0.9f);
}

// An 8 ball that the shot may knock in before its time: beside the object ball, or near the
// pocket. Only when the 8 may not be played.
float eightBallRisk(const PlannerBall& target, Vector3 pocket, const std::vector<PlannerBall>& balls, float d) {
    for (const auto& ball : balls) {
        // A shot at a legal 8 carries no such risk. Otherwise the first 8 found decides, and both
        // dangers together cost 3.
        if (ball.number != 8 || ball.legalTarget) continue;
        float risk = 0;
        if (Vector3::distance(flat(ball.position), flat(target.position)) < 3 * d) risk += 1.5f;
        if (Vector3::distance(flat(ball.position), flat(pocket)) < 4 * d) risk += 1.5f;
        return risk;
    }
    return 0;
}

// What the cue ball may do after the contact, leaving along the tangent line (or straight on for
// a full hit): follow into a pocket, the more costly on a shot at the 8, or knock in an 8 that
// may not be played yet.
float cueBallRisk(Vector3 ghost, Vector3 incoming, Vector3 toPocket, int target, const std::vector<PlannerBall>& balls,
                  const TableGeometry& table) {
    constexpr float kTravel = 4.0f;
    // Both directions are unit vectors, so the length left is the sine of the cut angle. Below
    // 0.2, about 11.5 degrees, it is too short to give a steady direction and the hit counts as
    // full.
    Vector3 away = incoming - toPocket * Vector3::dot(incoming, toPocket);
    if (away.magnitude() < 0.2f) away = incoming;
    const Vector3 end = ghost + away.normalized() * kTravel;
    float risk = 0;
    for (const auto& pocket : table.pockets)
        if (distanceToSegment(pocket, ghost, end) < 1.5f * table.ballDiameter) risk += target == 8 ? 3.0f : 1.0f;
    for (const auto& ball : balls)
        if (ball.number == 8 && !ball.legalTarget && distanceToSegment(ball.position, ghost, end) < 2 * table.ballDiameter)
            risk += 1.5f;
    return risk;
}

// The shot at `target` into pocket k, when both balls' paths are clear and the cut is not too thin.
std::optional<ScoredShot> pocketShot(Vector3 cueBall, const PlannerBall& target, int k,
                                     const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    const float d = table.ballDiameter;
    const Vector3 pocket = table.pockets[k];
    const Vector3 toPocket = flat(pocket - target.position).normalized();
    // The cue ball's centre at the moment of contact: one diameter behind the target on the
    // pocket's line. The aim goes here, not at the target's centre.
    const Vector3 ghost = target.position - toPocket * d;
    const Vector3 toGhost = flat(ghost - cueBall);
    const float cueDistance = toGhost.magnitude();
    // Guards the divisions by cueDistance below.
    if (cueDistance < 1e-3f) return std::nullopt;
    const float cutCos = Vector3::dot(toGhost / cueDistance, toPocket);
    // Drops cuts beyond about 69.5 degrees, and also negative cosines, where the cue ball would
    // have to come from the pocket's side.
    if (cutCos < 0.35f) return std::nullopt;
    // The target is ignored because it lies at the end of this path and at the start of the next.
    // The 2 percent of slack lets a ball that barely touches the path pass.
    if (!pathClear(cueBall, ghost, balls, target.number, d * 0.98f)) return std::nullopt;
    if (!pathClear(target.position, pocket, balls, target.number, d * 0.98f)) return std::nullopt;
    const float objectDistance = flat(pocket - target.position).magnitude();
    const float power = powerFor(cueDistance, objectDistance, cutCos, table);
    // Hard shots scatter the balls (and may send the 8 in): gentle ones are worth more.
    const float hardness = 4 * std::max(0.0f, power - 0.35f);
    // The straight shot worked out in powerFor earns 3 - 0.45 - 0.4 = 2.15, less 1 because the cue
    // ball may follow into the pocket. A score may be negative and the shot still counts as open.
    const float score = 3 * cutCos - 0.15f * cueDistance - 0.2f * objectDistance - hardness -
                        eightBallRisk(target, pocket, balls, d) -
                        cueBallRisk(ghost, toGhost / cueDistance, toPocket, target.number, balls, table);
    // Pockets are numbered from 1 here, since 0 marks a safety.
    return ScoredShot{{directionDegrees(cueBall, ghost), power, k + 1, target.number}, score};
}

std::vector<ScoredShot> scoredShots(Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    std::vector<ScoredShot> shots;
    for (const auto& target : balls) {
        if (!target.legalTarget) continue;
        for (int k = 0; k < 6; ++k)
            if (auto shot = pocketShot(cueBall, target, k, balls, table)) shots.push_back(*shot);
    }
    // Stable, so equal scores keep the order of balls and pockets and the same table gives the
    // same choice.
    std::stable_sort(shots.begin(), shots.end(), [](const ScoredShot& a, const ScoredShot& b) { return a.score > b.score; });
    return shots;
}

// A plain hit of the nearest legal ball at moderate pace.
PlannedShot safety(Vector3 cueBall, const std::vector<PlannerBall>& balls) {
    const PlannerBall* nearest = nullptr;
    for (const auto& ball : balls)
        if (ball.legalTarget && (!nearest || Vector3::distance(flat(ball.position), flat(cueBall)) <
                                                 Vector3::distance(flat(nearest->position), flat(cueBall))))
            nearest = &ball;
    // Without a legal ball the angle and target stay 0. The path to the nearest ball is not
    // checked.
    PlannedShot shot;
    if (nearest) {
        shot.angleDegrees = directionDegrees(cueBall, nearest->position);
        shot.target = nearest->number;
    }
    shot.power = 0.45f;
    return shot;
}

// A draw from the normal distribution (Box-Muller).
float normal(engine::Random& random, float deviation) {
    // Returns before drawing, so an exact player leaves the random sequence untouched.
    if (deviation <= 0) return 0;
    // The floor keeps the logarithm finite and limits an error to about 5.7 deviations.
    const float u = std::max(random.range(0.0f, 1.0f), 1e-7f);
    const float v = random.range(0.0f, 1.0f);
    return deviation * std::sqrt(-2 * std::log(u)) * std::cos(6.2831853f * v);
}

// Needs at least one shot, and returns a reference into `shots`, which must outlive its use.
const ScoredShot& chooseAmong(const std::vector<ScoredShot>& shots, const PlannerSkill& skill, engine::Random& random) {
    switch (skill.choice) {
        case PlannerSkill::Choice::Best: return shots.front();
        // Relies on the integer range leaving out its upper end.
        case PlannerSkill::Choice::Any: return shots[random.range(0, static_cast<int>(shots.size()))];
        case PlannerSkill::Choice::Noisy: break;
    }
    const ScoredShot* best = &shots.front();
    float bestScore = -1e9f;
    for (const ScoredShot& shot : shots) {
        const float score = shot.score + normal(random, skill.choiceError);
        if (score > bestScore) {
            bestScore = score;
            best = &shot;
        }
    }
    return *best;
}

}  // namespace

float directionDegrees(Vector3 from, Vector3 to) {
    // Ranges from -180 to 180; straight along +y gives 90.
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

PlannerSkill skillOfLevel(int level) {
    switch (level) {
        case 1: return {PlannerSkill::Choice::Any, 0, 2.5f, 0.3f};
        case 2: return {PlannerSkill::Choice::Noisy, 1.0f, 0.6f, 0.1f, true};
        case 3: return {PlannerSkill::Choice::Best, 0, 0.12f, 0.03f, true};
        // Levels above 3 also land here: best choice, no errors, no placing of the cue ball.
        default: return {};
    }
}

std::vector<PlannedShot> openShots(Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    std::vector<PlannedShot> shots;
    for (const ScoredShot& s : scoredShots(cueBall, balls, table)) shots.push_back(s.shot);
    return shots;
}

std::optional<Vector3> placeCueBall(const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    constexpr float kBehindGhost = 1.2f;     // a short straight shot
    constexpr float kEdgeMargin = 0.3f;      // off the cushions
    constexpr float kPocketDistance = 1.0f;  // and well away from the pockets
    std::optional<Vector3> best;
    float bestScore = -1e9f;
    for (const auto& target : balls) {
        if (!target.legalTarget) continue;
        for (int k = 0; k < 6; ++k) {
            const Vector3 toPocket = flat(table.pockets[k] - target.position).normalized();
            // On the pocket's line behind the target, 0.36 + 1.2 = 1.56 from its centre by
            // default, so the cut is straight.
            const Vector3 spot = flat(target.position) - toPocket * (table.ballDiameter + kBehindGhost);
            if (spot.x < table.placementMinX + kEdgeMargin || spot.x > table.placementMaxX - kEdgeMargin ||
                spot.y < table.placementMinY + kEdgeMargin || spot.y > table.placementMaxY - kEdgeMargin)
                continue;
            bool clear = true;
            for (const auto& other : table.pockets) clear = clear && Vector3::distance(flat(other), spot) >= kPocketDistance;
            // The target is tested too but passes with the default sizes, being 1.56 away against
            // 0.43.
            for (const auto& ball : balls)
                clear = clear && Vector3::distance(flat(ball.position), spot) >= table.placementClearance + 0.05f;
            if (!clear) continue;
            const auto shot = pocketShot(spot, target, k, balls, table);
            if (shot && shot->score > bestScore) {
                bestScore = shot->score;
                // The spot was flattened to height 0; the target's height puts it back at ball
                // level.
                best = Vector3{spot.x, spot.y, target.position.z};
            }
        }
    }
    return best;
}

PlannedShot planShot(Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    const auto shots = openShots(cueBall, balls, table);
    return shots.empty() ? safety(cueBall, balls) : shots.front();
}

PlannedShot planShot(Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table,
                     const PlannerSkill& skill, engine::Random& random) {
    const auto shots = scoredShots(cueBall, balls, table);
    PlannedShot shot = shots.empty() ? safety(cueBall, balls) : chooseAmong(shots, skill, random).shot;
    // Safeties get the errors too. The angle is not wrapped, so it may pass 180.
    shot.angleDegrees += normal(random, skill.aimErrorDegrees);
    // The error is a share of the pull: a draw of 0.1 turns 0.5 into 0.55.
    shot.power = std::clamp(shot.power * (1 + normal(random, skill.powerError)), 0.05f, 1.0f);
    return shot;
}

}  // namespace pool::game
