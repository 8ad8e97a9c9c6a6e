#pragma once
// The tray's one-time group banner; its default picture names stripes, `other` names solids.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Sprite.h"

namespace pool::game {

class ChangeBallsMessageText : public engine::Component {
public:
    engine::Sprite other;
    /// Shows `other` instead of the default picture.
    void changeSprite();
};

}  // namespace pool::game
