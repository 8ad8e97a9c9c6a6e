/*
 * Sets the rotation to identity on every update, undoing inherited turning.
 */
#include "game/table/lockHandRotation.h"

#include "platform/engine/core/Transform.h"

namespace pool::game {

void lockHandRotation::update() { transform().setRotation(engine::Quaternion::identity()); }

}  // namespace pool::game
