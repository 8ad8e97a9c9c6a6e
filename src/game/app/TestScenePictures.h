#pragma once
// Pictures for the drawing test scene, drawn by code: a table, simple numbered and striped balls,
// a cue, a soft shadow, a button face, a portrait. (The game's own pictures live in assets/.)

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <string_view>

namespace pool::engine::ui {
class FontLibrary;
}

namespace pool::game::testscene {

/// A table seen from above, `pixelsPerUnit` pixels a world unit: rails, cushions, felt, six pockets.
engine::Image tablePicture(int width, int height, float pixelsPerUnit);
/// The surface of ball `number` (0 the cue ball) as a longitude-latitude map (see BallRenderer).
engine::Image ballPicture(int number, engine::ui::FontLibrary* fonts);
/// A cue lying along x, its tip at the right end.
engine::Image cuePicture(int width, int height);
/// A round soft shadow, black with alpha falling off to the edge.
engine::Image shadowPicture(int size);
/// A rounded rectangle with a vertical gradient.
engine::Image buttonPicture(int width, int height, engine::Color top, engine::Color bottom);
/// A disc (for the radial shot clocks).
engine::Image discPicture(int size, engine::Color color);
/// A simple portrait: head and shoulders on a coloured ground, in a circle.
engine::Image portraitPicture(int size, engine::Color ground);

}  // namespace pool::game::testscene
