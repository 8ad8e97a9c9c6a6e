#pragma once
// The match's world hit test for the pointer: the top-most drawn object that takes pointer
// events in the match (the cue ball, the slider handle, the spin pictures, the pocket buttons),
// so that pictures drawn over them (the hand marker over the cue ball) do not swallow a press.
// A component on the scene installs it while the scene lives.

#include "platform/engine/core/Component.h"
#include "platform/engine/input/PointerHitTester.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pool::game {

class MatchPointerHitTester : public engine::PointerHitTester {
public:
    explicit MatchPointerHitTester(engine::Engine& engine) : engine_(&engine) {}
    engine::GameObject* objectAt(engine::Vector3 worldPoint) override;

private:
    /// The scene's pointer targets, found again only when objects or components change.
    const std::vector<engine::GameObject*>& targets();

    engine::Engine* engine_;
    std::vector<engine::GameObject*> targets_;
    std::optional<std::uint64_t> targetsVersion_;
};

/// Installs the match's hit test when the scene starts and takes it away with the scene.
class MatchPointerTargets : public engine::Component {
public:
    void start() override;
    void onDestroy() override;
};

/// Whether the object takes pointer events in the match.
bool isMatchPointerTarget(const engine::GameObject& object);

}  // namespace pool::game
