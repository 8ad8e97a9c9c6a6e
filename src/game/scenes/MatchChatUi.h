#pragma once
// The chat of an online match, shared by the match scene and the winner screen: the phrase dialog
// (a scrolling list of phrase buttons made from a template) and the players' speech bubbles.

#include "platform/engine/core/Vector3.h"

#include <string>

namespace pool::engine {
class GameObject;
class Transform;
}  // namespace pool::engine

namespace pool::game {

class FrontDoorUi;
class WinnerControllerScript;

/// Builds the phrase dialog under `parent` (hidden until "showMessagesDialog") and wires its list,
/// its button template and its animations into `chat`.
void buildPhraseDialog(FrontDoorUi& ui, engine::Transform& parent, WinnerControllerScript& chat);
/// A speech bubble at `position` whose first child holds the text; hidden until a phrase arrives.
engine::GameObject& buildChatBubble(FrontDoorUi& ui, engine::Transform& parent, const std::string& name,
                                    engine::Vector3 position);

}  // namespace pool::game
