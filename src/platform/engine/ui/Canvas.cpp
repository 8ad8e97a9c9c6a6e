/*
 * Turns a screen size into a canvas scale, blending the width and height ratios as log2 values so
 * that the mean is geometric.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace pool::engine::ui {

float Canvas::scaleFactor(Screen screen) const {
    float refW = std::max(referenceResolution.x, 1.0f), refH = std::max(referenceResolution.y, 1.0f);
    float logW = std::log2(std::max(screen.width, 1) / refW),
          logH = std::log2(std::max(screen.height, 1) / refH);
    if (scaleMode == ScaleMode::Expand) return std::exp2(std::min(logW, logH));
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // On 2560x1080 with t 0.5, ratios 1.333 and 1 give about 1.155.
    return std::exp2(logW + (logH - logW) * t);
}

Vector3 Canvas::size(Screen screen) const {
    float s = scaleFactor(screen);
    return {screen.width / s, screen.height / s};
}

}  // namespace pool::engine::ui
