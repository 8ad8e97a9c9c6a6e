/*
 * Looks up one sprite by the game's table number and gives it to both renderers.
 */
#include "game/table/SetTableTexture.h"

#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

void SetTableTexture::start() {
    const int table = GameManager::Instance().tableNumber;
    // A number outside the list leaves both renderers as they were.
    if (table < 0 || table >= static_cast<int>(sprites.size())) {
        log::error("SetTableTexture: no picture for table {} ({} pictures)", table, sprites.size());
        return;
    }
    // The painted picture is stored in the list, so both renderers below read the same entry.
    if (!sprites[table].valid() && paint) sprites[table] = paint(table);
    if (auto* own = getComponent<engine::SpriteRenderer>()) own->sprite = sprites[table];
    if (downside)
        if (auto* other = downside->getComponent<engine::SpriteRenderer>()) other->sprite = sprites[table];
}

}  // namespace pool::game
