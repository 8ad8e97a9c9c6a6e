/*
 * Connects the canvases to the renderer and the pointer, and keeps track of the focused text
 * field. Drawing and hit testing share one walk, visit(), which goes canvas by canvas in sorting
 * order and parent before children, so the last graphic drawn at a point is also the one hit
 * there. collect() makes a similar walk to report elements, and elements() then asks objectAt()
 * whether each control can be reached. Layout rectangles have their origin at the bottom left and
 * are flipped for SDL when drawn or reported.
 */
#include "UiSystem.h"

#include "Canvas.h"
#include "CanvasGroup.h"
#include "Graphic.h"
#include "InputField.h"
#include "RectMask.h"
#include "RectTransform.h"
#include "Text.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/InputSystem.h"

#include <algorithm>

namespace pool::engine::ui {

namespace {

/// Whether an enabled component of the object takes the event: any component of the game's own,
/// or an engine part (button, field, scroll view) that says it does.
bool anyPartTakes(const GameObject& object, bool (UiComponent::*takes)() const) {
    // A component that is not a UiComponent counts as a taker without being asked, so a game
    // script on a plain image makes that image receive events.
    for (Component* c : object.getComponents<Component>()) {
        if (!c->enabled()) continue;
        auto* part = dynamic_cast<UiComponent*>(c);
        if (!part || (part->*takes)()) return true;
    }
    return false;
}

bool takesPointer(const GameObject& object) {
    return anyPartTakes(object, &UiComponent::takesPointer);
}

/// Whether an enabled engine part of the object is a control (a button, a field, a scroll view).
bool isControl(const GameObject& object) {
    // Unlike in takesPointer(), game components do not count here: a picture with only a script on
    // it is no control.
    for (Component* c : object.getComponents<Component>())
        if (auto* part = dynamic_cast<UiComponent*>(c); part && part->enabled() && part->takesPointer()) return true;
    return false;
}

bool takesDrag(const GameObject& object) {
    return anyPartTakes(object, &UiComponent::takesDrag);
}

Rect toSdl(Rect r, Screen screen) {
    // On a screen 1080 high, a rectangle at y 100 with height 50 has yMax 150 and lands at y 930.
    return {r.x, screen.height - r.yMax(), r.width, r.height};
}

float pixelsPerUnit(const GameObject& object, Screen screen, Rect onScreen) {
    Rect own = localRectOf(object, screen);
    // The own rectangle is unscaled, so the ratio holds the canvas scale and the local scales
    // together: 100 units shown 150 pixels high give 1.5. Width, then the canvas scale, stand in
    // when a side is zero.
    if (own.height > 0) return onScreen.height / own.height;
    if (own.width > 0) return onScreen.width / own.width;
    Canvas* canvas = canvasOf(object);
    return canvas ? canvas->scaleFactor(screen) : 1;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {
    // The lookups happen once, here, so the render and input systems must already be in the engine
    // to be connected.
    if (auto* render = engine.system<RenderSystem>())
        render->addOverlay(*this);
    else
        log::debug("ui: no render system yet; canvases will not be drawn");
    if (auto* input = engine.system<InputSystem>()) {
        input->pointer().addRaycaster(*this, 100);
        input->pointer().addPressListener([this](GameObject* target) { onPress(target); });
    } else {
        log::debug("ui: no input system yet; the pointer will not reach the canvases");
    }
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> found;
    for (Component* c : engine_->scenes().activeComponents())
        if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            Transform* parent = canvas->transform().parent();
            // The search starts at the parent because canvasOf() would find this canvas on its own
            // object.
            if (!parent || !canvasOf(parent->gameObject()))
                found.push_back(canvas);  // nested ones draw with their root
        }
    // Stable, so canvases of equal order keep their place in the component list and do not swap
    // between frames.
    std::stable_sort(found.begin(), found.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return found;
}

void UiSystem::visit(GameObject& object, Screen screen, std::optional<Rect> clip,
                     const std::function<void(const Visit&)>& each) const {
    if (!object.activeSelf()) return;
    auto graphics = object.getComponents<Graphic>();
    bool masks = false;
    for (Component* c : object.getComponents<RectMask>()) masks = masks || c->enabled();
    Rect rect = (graphics.empty() && !masks) ? Rect{} : screenRectOf(object, screen);
    if (!graphics.empty()) {
        float alpha = groupAlpha(object);
        bool blocks = true;
        // One enabled group that lets the pointer through is enough, however far up; a group
        // nearer the object cannot turn blocking on again.
        for (const Transform* t = &object.transform(); t; t = t->parent())
            if (auto* g = t->gameObject().getComponent<CanvasGroup>();
                g && g->enabled() && !g->blocksRaycasts)
                blocks = false;
        for (Graphic* g : graphics)
            if (g->enabled()) each({*g, rect, clip, alpha, blocks});
    }
    // Done after the object's own graphics, so a mask clips its children but not itself. Nested
    // masks leave only their common area.
    if (masks) clip = clip ? Rect::intersection(*clip, rect) : rect;
    // Walks a copy, so a callback that adds children does not disturb the loop.
    for (Transform* child : std::vector<Transform*>(object.transform().children()))
        visit(child->gameObject(), screen, clip, each);
}

std::vector<UiElement> UiSystem::elements(Screen screen) {
    std::vector<UiElement> out;
    for (Canvas* canvas : canvases()) collect(canvas->gameObject(), screen, std::nullopt, out);
    // A control under a panel drawn over it (a dialog, a screen over the menu) is out of reach.
    for (UiElement& e : out) {
        if (!e.interactive) continue;
        // Tests the centre only, flipped back to a bottom-left origin: y 930 with height 50 on a
        // 1080 screen gives 125.
        GameObject* hit = objectAt({e.rect.x + e.rect.width / 2, screen.height - (e.rect.y + e.rect.height / 2)});
        bool reached = false;
        // The hit may lie below the control: a scroll view whose centre is covered by a button of
        // its content still counts as reached.
        for (Transform* t = hit ? &hit->transform() : nullptr; t && !reached; t = t->parent())
            reached = &t->gameObject() == e.object;
        e.interactive = reached;
    }
    return out;
}

void UiSystem::collect(GameObject& object, Screen screen, std::optional<Rect> clip,
                       std::vector<UiElement>& out) const {
    if (!object.activeSelf()) return;
    Rect rect = screenRectOf(object, screen);
    bool masks = false;
    for (Component* c : object.getComponents<RectMask>()) masks = masks || c->enabled();
    auto graphics = object.getComponents<Graphic>();
    const bool takes = isControl(object);
    if (!graphics.empty() || takes) {
        UiElement e{&object, toSdl(rect, screen)};
        const float alpha = groupAlpha(object);
        const Rect visible = clip ? Rect::intersection(*clip, rect) : rect;
        const Rect onScreen = Rect::intersection(visible, {0, 0, float(screen.width), float(screen.height)});
        // Nearly transparent graphics, and those wholly clipped or off the screen, do not make the
        // element shown; it is still listed.
        for (Graphic* g : graphics)
            if (g->enabled() && g->drawnColor(alpha).a > 0.01f && !onScreen.empty()) e.shown = true;
        bool blocks = true;
        for (const Transform* t = &object.transform(); t; t = t->parent())
            if (auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
                blocks = false;
        e.interactive = takes && blocks;
        if (auto* text = object.getComponent<Text>(); text && text->enabled() && !text->text.empty())
            e.textPixels = text->fontSize * pixelsPerUnit(object, screen, rect);
        out.push_back(e);
    }
    if (masks) clip = clip ? Rect::intersection(*clip, rect) : rect;
    for (Transform* child : object.transform().children()) collect(child->gameObject(), screen, clip, out);
}

void UiSystem::drawOverlay(Painter& painter, Screen screen) {
    float time = engine_->time().unscaledTime();
    for (Canvas* canvas : canvases()) {
        visit(canvas->gameObject(), screen, std::nullopt, [&](const Visit& v) {
            if (v.clip && v.clip->empty()) return;
            // Set for each graphic, also to nothing, or an unmasked one would inherit the clip of
            // the graphic before it.
            painter.setClip(v.clip ? std::optional<Rect>(toSdl(*v.clip, screen)) : std::nullopt);
            v.graphic.drawUi({painter, toSdl(v.rect, screen),
                              pixelsPerUnit(v.graphic.gameObject(), screen, v.rect), v.alpha, time});
        });
    }
    // Leaves no clip behind for whatever uses the painter next.
    painter.setClip(std::nullopt);
}

GameObject* UiSystem::objectAt(Vector3 p) {
    Screen screen = screenOf(*engine_);
    GameObject* hit = nullptr;
    for (Canvas* canvas : canvases()) {
        visit(canvas->gameObject(), screen, std::nullopt, [&](const Visit& v) {
            if (!v.graphic.raycastTarget || !v.blocksRaycasts || !v.rect.contains(p.x, p.y)) return;
            if (v.clip && !v.clip->contains(p.x, p.y)) return;
            hit = &v.graphic.gameObject();  // later ones lie on top
        });
    }
    if (!hit) return nullptr;
    // Climbs from the graphic to the nearest taker, as from a button's picture to the button, and
    // stops on leaving the canvas so that objects above it cannot claim the event.
    for (Transform* t = &hit->transform(); t && canvasOf(t->gameObject()); t = t->parent())
        if (takesPointer(t->gameObject())) return &t->gameObject();
    return hit;  // an element that only draws still keeps the pointer from the world behind it
}

GameObject* UiSystem::dragReceiver(GameObject& pressed) {
    // A button declines drags, so a drag begun on it climbs to the scroll view around it; with no
    // taker the pressed object keeps it.
    for (Transform* t = &pressed.transform(); t && canvasOf(t->gameObject()); t = t->parent())
        if (takesDrag(t->gameObject())) return &t->gameObject();
    return &pressed;
}

void UiSystem::focus(InputField* field) {
    if (focused_ == field) return;
    // The old field is still in focused_ during this call, so an unfocus() for it is accepted and
    // text input goes off before it is turned on below.
    if (focused_) focused_->deactivateInputField();
    focused_ = field;
    if (auto* input = engine_->system<InputSystem>()) input->setTextInput(true);
}

void UiSystem::unfocus(InputField* field) {
    // A field that no longer holds the focus cannot take it from the one that does.
    if (focused_ != field) return;
    focused_ = nullptr;
    if (auto* input = engine_->system<InputSystem>()) input->setTextInput(false);
}

void UiSystem::onPress(GameObject* target) {
    // A press on nothing also ends the edit; one on the focused field itself does not.
    if (focused_ && (!target || target != &focused_->gameObject())) focused_->deactivateInputField();
}

}  // namespace pool::engine::ui
