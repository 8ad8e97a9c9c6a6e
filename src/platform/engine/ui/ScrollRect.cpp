/*
 * Turns drags, the wheel and requests for a normalised position into moves of the content, in
 * canvas units. They all meet in scrollBy, which drops the axes that are switched off, moves the
 * content, pulls it back to the ends and then tells the listeners. The content's anchored position
 * is the only record of the scroll; extents and normalised positions are measured from the current
 * rectangles each time.
 */
#include "ScrollRect.h"

#include "Canvas.h"
#include "RectTransform.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"

#include <algorithm>

namespace pool::engine::ui {

namespace {

RectTransform* childRect(GameObject& owner, std::string_view path) {
    Transform* child = owner.transform().find(path);
    return child ? child->gameObject().getComponent<RectTransform>() : nullptr;
}

}  // namespace

// content and viewport stay null in the copy, since the other's pointers lead to the other's
// children; awake fills them in.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UiComponent(other),
      vertical(other.vertical),
      horizontal(other.horizontal),
      scrollSensitivity(other.scrollSensitivity),
      onValueChanged(other.onValueChanged) {}

void ScrollRect::awake() {
    if (!viewport) viewport = childRect(gameObject(), "Viewport");
    if (!content) content = childRect(gameObject(), "Viewport/Content");
    if (!content) content = childRect(gameObject(), "Content");
}

RectTransform* ScrollRect::view() const {
    return viewport ? viewport : getComponent<RectTransform>();
}

// y grows upwards, so the offset is how far the content's top stands above the view's. Content 500
// high in a view 200 high hides 300; with its top 120 above the view's, the normalised position is
// 1 - 120 / 300 = 0.6.
ScrollRect::Extent ScrollRect::verticalExtent() const {
    if (!content || !view()) return {0, 0};
    Rect c = content->canvasRect(), v = view()->canvasRect();
    float hidden = std::max(c.height - v.height, 0.0f);
    return {hidden, c.yMax() - v.yMax()};
}

ScrollRect::Extent ScrollRect::horizontalExtent() const {
    if (!content || !view()) return {0, 0};
    Rect c = content->canvasRect(), v = view()->canvasRect();
    return {std::max(c.width - v.width, 0.0f), v.x - c.x};
}

float ScrollRect::verticalNormalizedPosition() const {
    Extent e = verticalExtent();
    return e.hidden <= 0 ? 1 : std::clamp(1 - e.offset / e.hidden, 0.0f, 1.0f);
}

float ScrollRect::horizontalNormalizedPosition() const {
    Extent e = horizontalExtent();
    return e.hidden <= 0 ? 0 : std::clamp(e.offset / e.hidden, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float position) {
    Extent e = verticalExtent();
    float wanted = (1 - std::clamp(position, 0.0f, 1.0f)) * e.hidden;
    scrollBy(0, wanted - e.offset);
}

void ScrollRect::setHorizontalNormalizedPosition(float position) {
    Extent e = horizontalExtent();
    float wanted = std::clamp(position, 0.0f, 1.0f) * e.hidden;
    // The operands are the other way round from the vertical case because the horizontal offset
    // grows as the content moves left.
    scrollBy(e.offset - wanted, 0);
}

void ScrollRect::scrollBy(float dx, float dy) {
    if (!content || !view()) return;
    float before = verticalNormalizedPosition();
    moveContent(horizontal ? dx : 0, vertical ? dy : 0);
    clampContent();
    // Only a changed vertical position is reported; a purely horizontal scroll calls no listener.
    if (verticalNormalizedPosition() != before) onValueChanged.invoke(verticalNormalizedPosition());
}

void ScrollRect::moveContent(float dx, float dy) {
    // Canvas units into the units of the content's parent (a scaled parent scales the move).
    Rect own = content->rect(), onCanvas = content->canvasRect();
    Vector3 scale = content->transform().localScale();
    // Canvas size over own size is the whole scale, the content's own included; dividing by the
    // local scale leaves the parent's. Sizes 300 and 200 with local scale 0.5 give 3, so a move of
    // 30 canvas units becomes 10. A zero own size or local scale falls back to 1.
    auto parentScale = [](float canvasSize, float ownSize, float local) {
        return ownSize > 0 && local != 0 ? canvasSize / ownSize / local : 1;
    };
    Vector3 p = content->anchoredPosition();
    content->setAnchoredPosition({p.x + dx / parentScale(onCanvas.width, own.width, scale.x),
                                  p.y + dy / parentScale(onCanvas.height, own.height, scale.y)});
}

void ScrollRect::clampContent() {
    Rect v = view()->canvasRect(), c = content->canvasRect();
    float shiftX = 0, shiftY = 0;
    // The size test comes first so that content shorter than the view rests at the top, not at the
    // bottom.
    if (c.height <= v.height || c.yMax() < v.yMax())
        shiftY = v.yMax() - c.yMax();  // top edges meet
    else if (c.y > v.y)
        shiftY = v.y - c.y;  // bottom edges meet
    if (c.width <= v.width || c.x > v.x)
        shiftX = v.x - c.x;  // left edges meet
    else if (c.xMax() < v.xMax())
        shiftX = v.xMax() - c.xMax();  // right edges meet
    if (shiftX != 0 || shiftY != 0) moveContent(shiftX, shiftY);
}

void ScrollRect::onPointerDrag(const PointerEvent& event) {
    Canvas* canvas = canvasOf(gameObject());
    // Drag deltas come in pixels: at scale factor 2, a drag of 30 pixels scrolls 15 canvas units.
    float s = canvas ? canvas->scaleFactor(screenOf(engine())) : 1;
    scrollBy(event.delta.x / s, event.delta.y / s);
}

void ScrollRect::update() {
    const Input* input = inputOf(engine());
    if (!input || input->wheelDelta() == 0 || !view()) return;
    // The wheel is polled, not delivered as a pointer event, so the view checks for itself, in
    // screen pixels, that the pointer is over it.
    Rect v = view()->screenRect(screenOf(engine()));
    Vector3 p = input->pointerPosition();
    if (!v.contains(p.x, p.y)) return;
    // Turning the wheel away from the player shows what lies above.
    scrollBy(0, -input->wheelDelta() * scrollSensitivity);
}

}  // namespace pool::engine::ui
