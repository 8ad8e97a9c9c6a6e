#pragma once
// Keeps the table in view on any screen shape: sets the match camera's orthographic size when the
// scene starts and again whenever the window changes size.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Screen.h"

namespace pool::game {

class CameraAdjustSize : public engine::Component {
public:
    /// World width the camera keeps in view.
    float widthToBeSeen = 14.2f;

    void start() override;
    void update() override;

private:
    void fitTo(engine::Screen screen);
    engine::Screen fitted_{0, 0};
};

/// The orthographic size that shows `widthToBeSeen` on a screen of the given pixels, and never
/// less height than a 16:9 screen shows: on a wider screen the table keeps its height and the
/// spare width shows beside it.
float orthographicSizeFor(float widthToBeSeen, int screenWidth, int screenHeight);

}  // namespace pool::game
