/*
 * Finds an element's rectangle by recursing up to the nearest canvas and composing each level's
 * scale and offset on the way back down. Nothing is cached, so a change to a transform, an anchor
 * or the screen size shows in the next query. The free functions do the work and the members
 * forward to them; without a canvas they return an empty rectangle before any placement starts.
 * Canvas units become pixels last, through the canvas's scale factor.
 */
#include "RectTransform.h"

#include "Canvas.h"
#include "platform/engine/core/Engine.h"

namespace pool::engine::ui {

namespace {

/// Maps an element's own units (origin at its pivot) into canvas units.
struct Placement {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    Rect own;  // the element's rectangle in its own units

    // A negative scale swaps the two edges, hence the min and abs: with scaleX -1 and offsetX 100,
    // x from -50 to 50 maps to 150 and 50, giving x 50 and width 100.
    Rect toCanvas(Rect r) const {
        float x0 = offsetX + scaleX * r.x, x1 = offsetX + scaleX * r.xMax();
        float y0 = offsetY + scaleY * r.y, y1 = offsetY + scaleY * r.yMax();
        return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    }
};

struct Layout {
    Vector3 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};  // fills the parent
};

Layout layoutOf(const GameObject& object) {
    if (auto* rt = object.getComponent<RectTransform>())
        return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta};
    return {};
}

Screen screenFor(const GameObject& object) {
    return screenOf(object.scene().engine());
}

Placement place(const GameObject& object, Screen screen) {
    // The nearest canvas ends the recursion and serves as the origin, so its own position and
    // scale are not applied.
    if (auto* canvas = object.getComponent<Canvas>()) {
        Vector3 size = canvas->size(screen);
        return {1, 1, 0, 0, {0, 0, size.x, size.y}};
    }
    Transform* parentTransform = object.transform().parent();
    Layout l = layoutOf(object);
    Placement parent = parentTransform ? place(parentTransform->gameObject(), screen) : Placement{};
    Rect p = parent.own;
    // On a canvas 800 wide, both anchors at 0.5, sizeDelta 100 and local x 10 give ax0 = ax1 =
    // 400, w = 100 and, with pivot 0.5, pivotX = 410; unscaled, the element spans 360 to 460.
    float ax0 = p.x + l.anchorMin.x * p.width, ax1 = p.x + l.anchorMax.x * p.width;
    float ay0 = p.y + l.anchorMin.y * p.height, ay1 = p.y + l.anchorMax.y * p.height;
    float w = ax1 - ax0 + l.sizeDelta.x, h = ay1 - ay0 + l.sizeDelta.y;
    Vector3 local = object.transform().localPosition();
    float pivotX = ax0 + (ax1 - ax0) * l.pivot.x + local.x, pivotY = ay0 + (ay1 - ay0) * l.pivot.y + local.y;
    Vector3 scale = object.transform().localScale();
    Placement out;
    out.scaleX = parent.scaleX * scale.x;
    out.scaleY = parent.scaleY * scale.y;
    // Only the parent's scale places the pivot; with the element's own scale mixed in, it would
    // drift instead of growing about its pivot.
    out.offsetX = parent.offsetX + parent.scaleX * pivotX;
    out.offsetY = parent.offsetY + parent.scaleY * pivotY;
    out.own = {-l.pivot.x * w, -l.pivot.y * h, w, h};
    return out;
}

}  // namespace

Vector3 RectTransform::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vector3 position) {
    Vector3 p = transform().localPosition();
    transform().setLocalPosition({position.x, position.y, p.z});
}

Rect RectTransform::rect() const {
    return localRectOf(gameObject(), screenFor(gameObject()));
}

Rect RectTransform::canvasRect() const {
    return canvasRectOf(gameObject(), screenFor(gameObject()));
}

Rect RectTransform::screenRect(Screen screen) const {
    return screenRectOf(gameObject(), screen);
}

Canvas* RectTransform::canvas() const {
    return canvasOf(gameObject());
}

Canvas* canvasOf(const GameObject& object) {
    return object.getComponentInParent<Canvas>();
}

Rect localRectOf(const GameObject& object, Screen screen) {
    return canvasOf(object) ? place(object, screen).own : Rect{};
}

Rect canvasRectOf(const GameObject& object, Screen screen) {
    if (!canvasOf(object)) return {};
    Placement p = place(object, screen);
    return p.toCanvas(p.own);
}

Rect screenRectOf(const GameObject& object, Screen screen) {
    Canvas* canvas = canvasOf(object);
    if (!canvas) return {};
    Rect r = canvasRectOf(object, screen);
    float s = canvas->scaleFactor(screen);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

RectTransform& addRectTransform(GameObject& object, const RectDef& def) {
    auto& rt = object.addComponent<RectTransform>();
    // Equal anchors pick a point, so sizeDelta is the element's full size.
    rt.setAnchors(def.anchor, def.anchor);
    rt.pivot = def.pivot;
    rt.sizeDelta = def.size;
    rt.setAnchoredPosition(def.position);
    return rt;
}

}  // namespace pool::engine::ui
