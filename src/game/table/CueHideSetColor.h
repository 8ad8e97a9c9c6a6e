#pragma once
// A mask over part of the cue: it takes the camera's background colour, fully opaque.

#include "platform/engine/core/Component.h"

namespace pool::game {

class CueHideSetColor : public engine::Component {
public:
    void start() override;
};

}  // namespace pool::game
