#pragma once
// The ghost-ball outline: a closed ring of line points a little inside the cue ball's size.

#include "platform/engine/core/Component.h"

namespace pool::game {

class CircleLineRenderer : public engine::Component {
public:
    /// Points around the ring (one more closes it).
    int segments = 20;
    /// Radii of the ring, 0.95 of the cue ball's.
    float xradius = 0, yradius = 0;

    /// Lays the ring out once, when the scene starts.
    void start() override;
};

}  // namespace pool::game
