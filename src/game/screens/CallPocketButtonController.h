#pragma once
// One of the six pocket-call buttons over the table (tagged "callPocket"). When the table asks
// for a call, the player touches the pocket the ball must go into; the chosen pocket's marker
// stays up for the shot and every button goes away.

#include "platform/engine/core/Component.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pool::game {

struct GameManagerData;

/// The tag of every pocket-call button.
inline constexpr const char* kCallPocketTag = "callPocket";

class CallPocketButtonController : public engine::Component {
  public:
    engine::GameObject* calledPocket = nullptr;    // the marker of this button's pocket
    std::vector<engine::GameObject*> callPockets;  // every button tagged "callPocket"
    int potNumber = 0;                             // 1..6, the number in the pocket trigger's tag "Pot" + k

    void start() override;
    void onPointerDown(const engine::PointerEvent& event) override;

    /// Chooses this button's pocket for the coming shot.
    void choosePocket();
};

/// Brings up every pocket-call button, animated, for the player to choose a pocket.
void showPocketButtons(std::span<engine::GameObject* const> buttons);

/// Whether the turn that starts now must call a pocket: every turn where every ball is called,
/// and once the player's group is cleared where the 8 ball is called.
bool pocketCallRequired(const GameManagerData& state);

}  // namespace pool::game
