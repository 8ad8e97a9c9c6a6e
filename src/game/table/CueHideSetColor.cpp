/*
 * The colour is copied once at start, so a later change of the camera's background does not reach
 * the sprite.
 */
#include "game/table/CueHideSetColor.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

void CueHideSetColor::start() {
    auto* sprite = getComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::main(engine());
    if (sprite && camera) sprite->color = camera->backgroundColor.withAlpha(1);
}

}  // namespace pool::game
