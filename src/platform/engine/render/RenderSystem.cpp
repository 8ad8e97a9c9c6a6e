/*
 * Runs the drawing of a frame and keeps the one sorting rule that both drawing and pointer hits
 * depend on. Drawing walks the sorted renderers from back to front, while the hit tester walks the
 * same order backwards, so a click lands on what is seen on top. The constructor picks the target
 * and connects the pointer to the world; after that, painter() decides whether a frame is drawn at
 * all.
 */
#include "RenderSystem.h"

#include "Camera.h"
#include "SpriteHitTester.h"
#include "Window.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/InputSystem.h"

#include <algorithm>

namespace pool::engine {

std::vector<Renderer*> sortedRenderers(Engine& engine, const SortingLayers& layers) {
    struct Entry {
        Renderer* renderer;
        int layer;
        int order;
        float depth;
    };
    std::vector<Entry> entries;
    for (Component* c : engine.scenes().activeComponents())
        if (auto* r = dynamic_cast<Renderer*>(c))
            entries.push_back({r, layers.indexOf(r->sortingLayerName), r->sortingOrder, r->depth()});
    // Layer decides first, then order, then depth: in one layer, order 2 at depth 9 is drawn after
    // order 1 at depth 3. Full ties keep the order in which the scenes list their components, so
    // equal sprites do not swap places through the sort.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;  // farther first
    });
    std::vector<Renderer*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.renderer);
    return out;
}

Screen screenOf(const Engine& engine) {
    auto* render = engine.system<RenderSystem>();
    return render ? render->screen() : Screen{};
}

GameObject* SpriteHitTester::objectAt(Vector3 worldPoint) {
    auto renderers = sortedRenderers(*engine_, *layers_);
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it)
        if ((*it)->covers(worldPoint)) return &(*it)->gameObject();
    return nullptr;
}

// The hit tester is given layers_ itself, so it sorts by the same layers as drawOrder().
RenderSystem::RenderSystem(Engine& engine, RenderSettings settings)
    : engine_(&engine), settings_(std::move(settings)), screen_(settings_.size) {
    if (settings_.target == RenderSettings::Target::Window) {
        window_ = std::make_unique<Window>(settings_.title, settings_.size, settings_.vsync);
        // If the window failed to open, the requested size stays and painter() returns null.
        if (window_->ok()) screen_ = window_->size();
    } else if (settings_.target == RenderSettings::Target::Offscreen) {
        offscreen_ = std::make_unique<OffscreenSurface>(settings_.size);
        screen_ = offscreen_->size();
    }
    worldPointer_ =
        std::make_unique<WorldPointerRaycaster>(engine, std::make_unique<SpriteHitTester>(engine, layers_));
    if (auto* input = engine.system<InputSystem>()) {
        input->pointer().addRaycaster(*worldPointer_, 0);
        // Without a main camera the screen point is passed on unchanged.
        input->pointer().setScreenToWorld([&engine](Vector3 p) {
            Camera* camera = Camera::main(engine);
            return camera ? camera->screenToWorldPoint(p) : p;
        });
    } else {
        log::debug("render: no input system yet; the pointer will not reach the world");
    }
}

// Defined here because the header only forward-declares types that its unique_ptr members must
// delete.
RenderSystem::~RenderSystem() = default;

Painter* RenderSystem::painter() const {
    if (window_ && window_->ok()) return &window_->painter();
    if (offscreen_ && offscreen_->ok()) return &offscreen_->painter();
    return nullptr;
}

void RenderSystem::resize(Screen size) {
    if (window_) return;
    screen_ = size;
    if (offscreen_) {
        offscreen_->resize(size);
        screen_ = offscreen_->size();
    }
}

std::vector<Renderer*> RenderSystem::drawOrder() const {
    return sortedRenderers(*engine_, layers_);
}

void RenderSystem::draw(Engine& engine) {
    Painter* p = painter();
    if (!p) return;
    // Taken afresh each frame, so the camera's view and the overlays use the painter's present
    // size.
    screen_ = p->outputSize();
    Camera* camera = Camera::main(engine);
    p->setClip(std::nullopt);
    p->clear(camera ? camera->backgroundColor : Color::black());
    if (camera) {
        View view = camera->view(screen_);
        for (Renderer* r : drawOrder()) r->render(*p, view);
    }
    for (OverlayDrawer* overlay : overlays_) {
        // Lifted before each overlay, so a clip set by a renderer or an earlier overlay cannot cut
        // this one.
        p->setClip(std::nullopt);
        overlay->drawOverlay(*p, screen_);
    }
    p->setClip(std::nullopt);
    if (!captures_.empty()) {
        Image frame = p->readPixels();
        // The list is emptied before the calls, so a receiver that asks for another capture gets
        // the next frame and does not change the list being walked.
        auto receivers = std::move(captures_);
        captures_.clear();
        for (auto& receive : receivers) receive(frame);
    }
    p->present();
}

}  // namespace pool::engine
