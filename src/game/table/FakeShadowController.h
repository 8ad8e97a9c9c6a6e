#pragma once
// A ball's small shadow: it follows the ball, leaning a little away from the table's centre, and
// goes away for good when the ball leaves the table.

#include "platform/engine/core/Component.h"

namespace pool::engine {
class Rigidbody;
}

namespace pool::game {

class LockZPosition;

class FakeShadowController : public engine::Component {
public:
    FakeShadowController() = default;
    /// A copied ball makes a shadow of its own: only the scene's settings are copied.
    FakeShadowController(const FakeShadowController& other);

    engine::GameObject* shadowTemplate = nullptr;
    engine::GameObject* shadow = nullptr;
    engine::GameObject* table = nullptr;  // "Table"
    engine::Rigidbody* rigid = nullptr;
    LockZPosition* ballScript = nullptr;

    void start() override;
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool stopped_ = false;
};

}  // namespace pool::game
