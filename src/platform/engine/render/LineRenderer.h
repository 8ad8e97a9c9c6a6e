#pragma once
// A line through points: the guide lines of the aim and the ghost-ball outline. Width in world
// units and colour run from the start to the end; joints are mitred so nothing overlaps.

#include "Renderer.h"
#include "platform/engine/core/Color.h"

#include <vector>

namespace pool::engine {

class LineRenderer : public Renderer {
  public:
    /// Points in world space, or in the object's own space when false.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();

    void setWidth(float width) { startWidth = endWidth = width; }
    void setColor(Color color) { startColor = endColor = color; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with points at the origin or drops the last ones.
    void setPositionCount(int count);
    /// Out-of-range indices are ignored (with a log line).
    void setPosition(int index, Vector3 point);
    Vector3 getPosition(int index) const;
    void setPositions(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return points_; }
    /// The points where they are in the world.
    std::vector<Vector3> worldPositions() const;

    void render(Painter& painter, const View& view) override;
    float depth() const override;

  private:
    std::vector<Vector3> points_;
};

}  // namespace pool::engine
