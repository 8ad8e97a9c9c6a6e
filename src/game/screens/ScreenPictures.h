#pragma once
// The pictures of the match screen, drawn by code: the clock ring, round avatars, the bubble,
// panels and buttons, the result banners, the pocket-call button and its marker, the menu icon.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <string_view>

namespace pool::engine::ui {
class FontLibrary;
}

namespace pool::game::screens {

/// A white ring filling the square; tinted and radially filled it is a shot clock.
engine::Image clockRingPicture(int size);
/// The picture cut to a circle (for avatars).
engine::Image roundPicture(const engine::Image& picture);
/// A rounded panel with a vertical gradient and a thin light edge.
engine::Image panelPicture(int width, int height, engine::Color top, engine::Color bottom, float radius);
/// The speech bubble: a white rounded box with a small tail at the bottom.
engine::Image bubblePicture(int width, int height);
/// The result banner with its words ("YOU WIN!", "YOU LOSE"); without fonts, the plate alone.
engine::Image bannerPicture(int width, int height, bool won, std::string_view words,
                            engine::ui::FontLibrary* fonts);
/// The pocket-call button: a bright ring with an arrow into the pocket.
engine::Image pocketButtonPicture(int size);
/// The marker of the called pocket: a green disc with a tick.
engine::Image pocketMarkerPicture(int size);
/// The small menu's button: three bars on a dark disc.
engine::Image menuIconPicture(int size);

}  // namespace pool::game::screens
