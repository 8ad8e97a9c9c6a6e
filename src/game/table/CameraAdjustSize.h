#pragma once
// Keeps the table's width on any screen shape: sets the match camera's orthographic size once,
// when the scene starts.

#include "platform/engine/core/Component.h"

namespace pool::game {

class CameraAdjustSize : public engine::Component {
public:
    /// World width the camera keeps in view.
    float widthToBeSeen = 14.2f;

    void start() override;
};

/// The orthographic size that shows `widthToBeSeen` on a screen of the given pixels.
float orthographicSizeFor(float widthToBeSeen, int screenWidth, int screenHeight);

}  // namespace pool::game
