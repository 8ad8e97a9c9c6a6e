/*
 * Walks from an object up through its parents, the object included, and combines the enabled
 * groups on the way; disabled groups are skipped, and without groups the results are 1 and true.
 */
#include "CanvasGroup.h"

#include "platform/engine/core/GameObject.h"

namespace pool::engine::ui {

float groupAlpha(const GameObject& object) {
    float alpha = 1;
    // Groups of alpha 0.5 and 0.8 on the way up give 0.4.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* group = t->gameObject().getComponent<CanvasGroup>(); group && group->enabled())
            alpha *= group->alpha;
    return alpha;
}

bool groupInteractable(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* group = t->gameObject().getComponent<CanvasGroup>();
            group && group->enabled() && !group->interactable)
            return false;
    return true;
}

}  // namespace pool::engine::ui
