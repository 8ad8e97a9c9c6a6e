#pragma once
// The online parts of the match scene over the table: the chat button with its phrase dialog and
// the two players' bubbles, and the friendship dialog that event 192 opens.

namespace pool::engine {
class Scene;
}

namespace pool::game {

class CueController;

/// Builds them and links the chat button and the dialog into the cue controller.
void buildMatchChat(engine::Scene& scene, CueController& cue);

}  // namespace pool::game
