#include "game/app/ScreenPress.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/RectTransform.h"

#include <cmath>

namespace pool::game {

using namespace engine;

bool pressOnScreen(Engine& engine, const GameObject& element) {
    auto* input = engine.system<InputSystem>();
    if (!input) return false;
    const Rect r = ui::screenRectOf(element, screenOf(engine));
    const Vector3 at{r.x + r.width / 2, r.y + r.height / 2};
    input->queue(InputEvent::pointerDown(at));
    input->queue(InputEvent::pointerUp(at));
    return true;
}

bool shownWhole(const GameObject& element) {
    if (!element.activeInHierarchy()) return false;
    for (const Transform* t = &element.transform(); t; t = t->parent()) {
        const Vector3 s = t->localScale();
        if (std::abs(s.x - 1) > 1e-3f || std::abs(s.y - 1) > 1e-3f) return false;
    }
    return true;
}

}  // namespace pool::game
