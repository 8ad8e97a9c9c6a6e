#pragma once
// A ball seen from above: its picture wrapped on a sphere that turns with the object's rotation,
// lightly lit, so a rolling ball visibly rolls.
//
// The picture is a longitude-latitude map of the ball's surface in the ball's own frame: across
// it the longitude (the picture's middle column faces the camera, -z, at rest), down it the
// latitude from the pole at +y (top row) to the pole at -y (bottom row). So at rest the viewer
// sees the middle of the picture, upright: a number drawn in the middle faces up from the table,
// and a stripe is a band across the middle rows.

#include "Renderer.h"
#include "Texture.h"
#include "Uncopied.h"
#include "platform/engine/core/Color.h"
#include "platform/engine/core/Quaternion.h"

#include <memory>
#include <vector>

namespace pool::engine {

namespace detail {
/// Where a bilinear sample of a ball's picture reads: byte offsets of its two rows and two
/// columns, and the weights of the second ones.
struct BallTap {
    std::size_t row0 = 0, row1 = 0, column0 = 0, column1 = 0;
    float fx = 0, fy = 0;
};
}  // namespace detail

class BallRenderer : public Renderer {
  public:
    /// The ball's surface (see above).
    std::shared_ptr<Texture> picture;
    /// In world units before the object's scale along x.
    float radius = 0.5f;
    /// Multiplies the picture; its alpha fades the ball.
    Color color = Color::white();
    /// 0 flat, 1 full light and highlight.
    float shading = 1;

    /// The radius in world units after the object's scale.
    float worldRadius() const;
    void render(Painter& painter, const View& view) override;
    bool covers(Vector3 worldPoint) const override;
    Rect worldBounds() const override;

    /// The picture's colour at a direction of the ball's own frame (nearest pixel).
    static Color surfaceColor(const Image& picture, Vector3 localDirection);

  private:
    /// Where and how big the disc lands in its canvas, and how strongly it is lit: what the
    /// per-pixel table depends on.
    struct Geometry {
        float radiusPixels = 0, offsetX = 0, offsetY = 0, shading = 0;
        int size = 0;
        bool operator==(const Geometry&) const = default;
    };
    struct Key {
        Geometry geometry;
        Quaternion rotation;
        Color color;
        std::uint64_t pictureVersion = 0;
        const Texture* picture = nullptr;
        bool operator==(const Key&) const = default;
    };
    /// One covered pixel of the canvas: everything about it that does not turn with the ball.
    struct DiscPixel {
        std::size_t offset = 0;  // bytes into the canvas
        Vector3 normal;          // the sphere's normal seen there, in the view's frame
        float coverage = 0, light = 0, shine = 0;
    };
    struct Painted {
        std::shared_ptr<Texture> canvas;  // the disc as drawn for `key`
        Key key;
        std::vector<DiscPixel> disc;  // for key.geometry; the canvas is clear elsewhere
        // Working space kept between frames to spare allocations.
        std::vector<float> columns;
        std::vector<detail::BallTap> taps;
    };
    void paint(const Key& key);
    void layOutDisc(const Geometry& geometry);

    Uncopied<Painted> painted_;
};

}  // namespace pool::engine
