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

namespace pool::engine {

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

    /// The picture's colour at a direction of the ball's own frame (nearest pixel).
    static Color surfaceColor(const Image& picture, Vector3 localDirection);

  private:
    struct Key {
        Quaternion rotation;
        float radiusPixels = 0, offsetX = 0, offsetY = 0;
        Color color;
        float shading = 0;
        std::uint64_t pictureVersion = 0;
        const Texture* picture = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct Painted {
        std::shared_ptr<Texture> canvas;  // the disc as drawn for `key`
        Key key;
    };
    void paint(const Key& key, int size);

    Uncopied<Painted> painted_;
};

}  // namespace pool::engine
