#pragma once
// An engine with input, drawing and UI systems and one canvas, for UI tests. Screen pixels and
// canvas units coincide at the default 1920x1080 screen.

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace pool::engine::ui {

class UiFixture : public ::testing::Test {
  protected:
    explicit UiFixture(RenderSettings settings = {})
        : input(engine.addSystem<InputSystem>(engine, false)),
          render(engine.addSystem<RenderSystem>(engine, settings)),
          ui(engine.addSystem<UiSystem>(engine)) {
        canvasObject = &scene().createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
    }
    Scene& scene() { return engine.scenes().activeScene(); }

    /// A UI element under `parent` (the canvas unless told), anchored at the canvas' lower left
    /// corner with its own lower-left corner at (x, y).
    GameObject& element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject& o = scene().createObject(name, &(parent ? *parent : *canvasObject).transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.setAnchors({0, 0}, {0, 0});
        rt.pivot = {0, 0};
        rt.sizeDelta = {r.width, r.height};
        rt.setAnchoredPosition({r.x, r.y});
        return o;
    }
    Image& image(GameObject& o, Color c = Color::white()) {
        auto& i = o.addComponent<Image>();
        i.color = c;
        return i;
    }
    void frame(std::vector<InputEvent> events = {}) {
        for (auto& e : events) input.queue(std::move(e));
        engine.runFrame();
    }
    void click(Vector3 at) { frame({InputEvent::pointerDown(at), InputEvent::pointerUp(at)}); }

    Engine engine;
    InputSystem& input;
    RenderSystem& render;
    UiSystem& ui;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace pool::engine::ui
