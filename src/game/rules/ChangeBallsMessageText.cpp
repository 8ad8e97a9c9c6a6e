/*
 * Swaps the picture on the object's own sprite renderer; without a renderer nothing changes.
 */
#include "game/rules/ChangeBallsMessageText.h"

#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

void ChangeBallsMessageText::changeSprite() {
    if (auto* picture = getComponent<engine::SpriteRenderer>()) picture->sprite = other;
}

}  // namespace pool::game
