/*
 * Builds the ring once from the white ball's size, or logs an error and leaves the line untouched.
 */
#include "game/table/CircleLineRenderer.h"

#include "game/table/BallRadius.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/LineRenderer.h"

#include <cmath>

namespace pool::game {

void CircleLineRenderer::start() {
    auto* line = getComponent<engine::LineRenderer>();
    engine::GameObject* whiteBall = find("WhiteBall");
    if (!line || !whiteBall) {
        log::error("CircleLineRenderer: needs a line renderer and the object \"WhiteBall\"");
        return;
    }
    xradius = yradius = 0.95f * colliderRadius(*whiteBall);
    // Points are offsets from this object, so the ring moves with it.
    line->useWorldSpace = false;
    line->setPositionCount(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        // With 20 segments, the last point lands at 380 degrees, on top of the first at 20,
        // closing the ring.
        const float theta = (20.0f + i * 360.0f / segments) / 57.29578f;
        line->setPosition(i, {std::sin(theta) * xradius, std::cos(theta) * yradius, 0});
    }
}

}  // namespace pool::game
