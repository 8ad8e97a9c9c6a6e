/*
 * Plain functions with no stored state that turn positions and drags into aiming results. The
 * guide lines rest on the angle function, which picks the side the tangent points to. The number
 * parsed from a tag is in the form that the first-hit check expects.
 */
#include "game/table/AimMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pool::game {

using engine::Vector3;

float angleBetweenThreePoints(Vector3 a, Vector3 b, Vector3 c) {
    constexpr float kRadToDeg = 57.29578f;
    const float toC = std::atan2(b.x - c.x, b.y - c.y) * kRadToDeg;
    const float toA = std::atan2(b.x - a.x, b.y - a.y) * kRadToDeg;
    // The difference is not folded to 180: directions 10 degrees apart can give 350, so callers
    // must test both ends of the range.
    return std::fabs(toC - toA);
}

float cueTurnFromDrag(float dx, float dy, Vector3 p, Vector3 b, Vector3 lastPointer) {
    float ang;
    if (std::fabs(dx) > std::fabs(dy)) {
        // The larger drag component decides, and its sign flips across the ball so that the cue
        // follows the pointer around it.
        ang = p.y > b.y ? -dx : dx;
    } else {
        ang = p.x < b.x ? -dy : dy;
    }
    const float d = std::hypot(lastPointer.x - p.x, lastPointer.y - p.y);
    // The factor runs from 0.075 for a still pointer to 6, reached at a distance of 0.4.
    const float factor = std::min(std::max(300.0f * d, 1.5f) * 0.05f, 6.0f);
    return ang * factor;
}

GuideLines guideLines(Vector3 cueBall, Vector3 ghost, Vector3 object, int cueAim) {
    GuideLines g;
    const Vector3 o{object.x, object.y, kGuideDepth};
    const Vector3 v = o - ghost;
    const float length = cueAim * 0.25f + 3.0f;
    const Vector3 path = v * length;
    g.objectStart = o;
    g.objectEnd = {o.x + path.x, o.y + path.y, kGuideDepth};
    g.tangentStart = ghost;
    Vector3 c = ghost + Vector3{path.y, -path.x, 0};
    const float angle = angleBetweenThreePoints(cueBall, ghost, c);
    // Under 90 or over 270 the tangent would point back towards the cue ball, so the opposite
    // perpendicular is taken.
    if (angle < 90 || angle > 270) c = ghost + Vector3{-path.y, path.x, 0};
    g.tangentEnd = {c.x, c.y, kGuideDepth};
    return g;
}

bool firstBallAllowed(int ballNumber, bool shooterOwnsSolids) {
    if (ballNumber == 8) return true;
    if (ballNumber >= 1 && ballNumber <= 7) return shooterOwnsSolids;
    if (ballNumber >= 9 && ballNumber <= 15) return !shooterOwnsSolids;
    return false;
}

int ballNumberFromTag(const std::string& tag) {
    const auto at = tag.find("Ball");
    if (at == std::string::npos) return -1;
    std::string rest = tag.substr(0, at) + tag.substr(at + 4);
    int n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The whole remainder must parse: "Ball12" gives 12, while "WhiteBall" leaves "White" and
    // gives -1.
    if (ec != std::errc{} || end != rest.data() + rest.size() || rest.empty()) return -1;
    return n;
}

}  // namespace pool::game
