#include "game/table/FakeShadowController.h"

#include "game/rules/LockZPosition.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"

namespace pool::game {

using namespace engine;

namespace {
constexpr float kLean = 0.04f;  // how far the shadow leans away from the table's centre
}

FakeShadowController::FakeShadowController(const FakeShadowController& other)
    : Component(other), shadowTemplate(other.shadowTemplate), table(other.table) {}

void FakeShadowController::start() {
    rigid = getComponent<Rigidbody>();
    ballScript = getComponent<LockZPosition>();
    if (!table) table = find("Table");
    if (shadowTemplate && !shadow) {
        shadow = &scene().instantiate(*shadowTemplate, transform().position());
        shadow->setActive(true);
    }
}

void FakeShadowController::lateUpdate() {
    if (stopped_ || !shadow || !table) return;
    if (ballScript && !ballScript->ballActive) {
        shadow->setActive(false);
        stopped_ = true;
        return;
    }
    const Vector3 ball = transform().position();
    const Vector3 d = (ball - table->transform().position()).normalized();
    shadow->transform().setPosition({ball.x + kLean * d.x, ball.y + kLean * d.y, ball.z + kLean});
}

// A ball that is not in the scene (the rack's template, a ball waiting for the rack) shows no
// shadow; a potted ball's shadow stays hidden for good.
void FakeShadowController::onEnable() {
    if (shadow && !stopped_) shadow->setActive(true);
}

void FakeShadowController::onDisable() {
    if (shadow && !shadow->isDestroyed()) shadow->setActive(false);
}

void FakeShadowController::onDestroy() {
    if (shadow && !shadow->isDestroyed()) scene().destroy(*shadow);
}

}  // namespace pool::game
