#pragma once
// The match screen of "GameScene": the header with the players and their clocks, the message
// bubble, the result banner, the small menu, and the six pocket-call buttons with their markers
// over the pockets. The table's builder calls buildGameSceneScreen and wires what it returns
// into the cue controller.

#include <array>
#include <string_view>

namespace pool::engine {
class GameObject;
class Scene;
class SceneManager;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class GameControllerScript;
class PlayFabAddFriend;

/// Scene objects of the table that the match screen refers to.
struct GameSceneScreenLinks {
    engine::GameObject* cue = nullptr;        // the cue (its position goes with a time-out online)
    engine::GameObject* shotPower = nullptr;  // the power slider
    engine::GameObject* cueBall = nullptr;    // the cue ball, which carries the cue controller
};

/// What the match screen's builder made, for the table's builder to wire.
struct GameSceneScreen {
    engine::GameObject* canvas = nullptr;
    GameControllerScript* gameController = nullptr;  // the match screen controller
    engine::ui::Image* clock1 = nullptr;             // "AvatarClock1"
    engine::ui::Image* clock2 = nullptr;             // "AvatarClock2"
    engine::GameObject* messageBubble = nullptr;     // "MessageBubble"
    engine::ui::Text* bubbleText = nullptr;          // "BubbleText"
    engine::ui::Text* prizeText = nullptr;           // "PrizeText", in the header between the players
    engine::GameObject* youWonMessage = nullptr;     // the result banner, inactive
    /// Pocket k at index k - 1, as the pocket triggers "Pot1".."Pot6" are numbered.
    std::array<engine::GameObject*, 6> callPocketsButtons{};
    std::array<engine::GameObject*, 6> calledPockets{};
    engine::GameObject* smallMenu = nullptr;     // the small menu's panel
    engine::GameObject* friendButton = nullptr;  // its add-friend entry
    engine::GameObject* leaveButton = nullptr;   // its leave entry
    engine::GameObject* menuButton = nullptr;    // opens the small menu
    PlayFabAddFriend* menu = nullptr;
};

/// Creates the match screen in `scene` (call it while the scene builds).
GameSceneScreen buildGameSceneScreen(engine::Scene& scene, const GameSceneScreenLinks& links = {});

/// A scene with the match screen alone over a table picture, mid-turn, for screenshots.
inline constexpr std::string_view kMatchScreenTestScene = "MatchScreenTest";
void registerMatchScreenTestScene(engine::SceneManager& scenes);

}  // namespace pool::game
