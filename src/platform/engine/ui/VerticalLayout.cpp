/*
 * Walks the children in order with a running distance from the top edge, hangs each active one at
 * that distance and finally sets the element's own height to the total.
 */
#include "VerticalLayout.h"

#include "RectTransform.h"
#include "platform/engine/core/GameObject.h"

namespace pool::engine::ui {

void VerticalLayout::layoutNow() {
    auto* self = getComponent<RectTransform>();
    if (!self) return;
    float y = paddingTop;
    bool first = true;
    Transform& t = gameObject().transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.child(i).gameObject();
        auto* rect = child.getComponent<RectTransform>();
        if (!child.activeSelf() || !rect) continue;
        // The gap goes only between placed children: with padding 10, spacing 5 and heights 40 and
        // 30 they land at -10 and -55, and the height is 85 plus the bottom padding.
        if (!first) y += spacing;
        first = false;
        // Each child hangs from the top edge, centred across.
        rect->anchorMin = {rect->anchorMin.x, 1};
        rect->anchorMax = {rect->anchorMax.x, 1};
        rect->pivot = {rect->pivot.x, 1};
        rect->setAnchoredPosition({rect->anchoredPosition().x, -y});
        y += rect->sizeDelta.y;
    }
    self->sizeDelta = {self->sizeDelta.x, y + paddingBottom};
}

}  // namespace pool::engine::ui
