#include "game/table/CueSpinBackgroundController.h"

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

void CueSpinBackgroundController::awake() {
    if (!coll) coll = getComponent<engine::BoxCollider>();
}

// The picture follows the collider, so a hidden rectangle never catches a touch meant for the table.
void CueSpinBackgroundController::enableCollider() {
    if (coll) coll->setEnabled(true);
    if (auto* picture = getComponent<engine::SpriteRenderer>()) picture->setEnabled(true);
}

void CueSpinBackgroundController::disableCollider() {
    if (coll) coll->setEnabled(false);
    if (auto* picture = getComponent<engine::SpriteRenderer>()) picture->setEnabled(false);
}

}  // namespace pool::game
