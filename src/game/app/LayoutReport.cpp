/*
 * Lists where the controls lie by joining two sources: the match's objects in the world, projected
 * through the main camera, and the elements of the UI canvases. Both are measured against the same
 * screen, so their rectangles share one pixel space, and the world's come first in the list. The
 * JSON writer asks for that list and puts the screen's size beside it.
 */
#include "game/app/LayoutReport.h"

#include "game/scenes/MatchPointerHitTester.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace pool::game {

namespace {

using namespace engine;

/// The table's picture: not a control, but what a resize must keep whole in view.
constexpr const char* kTableObject = "Table";

std::vector<LayoutControl> canvasControls(Engine& engine, Screen screen) {
    std::vector<LayoutControl> out;
    auto* ui = engine.system<ui::UiSystem>();
    if (!ui) return out;
    for (const ui::UiElement& e : ui->elements(screen))
        out.push_back({e.object->name(), e.rect.x, e.rect.y, e.rect.width, e.rect.height, e.interactive, e.shown,
                       e.textPixels});
    return out;
}

/// The match's world controls (cue ball, slider handle, spin pictures, pocket buttons) and the table.
std::vector<LayoutControl> worldControls(Engine& engine, Screen screen) {
    std::vector<LayoutControl> out;
    // Without a main camera nothing in the world can be projected, so only the canvases' controls
    // are reported.
    Camera* camera = Camera::main(engine);
    if (!camera) return out;
    const View view = camera->view(screen);
    // An object may carry several renderers; it gets at most one entry, from the first enabled one
    // met.
    std::set<GameObject*> seen;
    for (Component* c : engine.scenes().activeComponents()) {
        auto* renderer = dynamic_cast<Renderer*>(c);
        if (!renderer || !renderer->enabled()) continue;
        GameObject& object = renderer->gameObject();
        const bool control = isMatchPointerTarget(object);
        if ((!control && object.name() != kTableObject) || !seen.insert(&object).second) continue;
        Rect world = renderer->worldBounds();
        if (world.empty()) continue;
        // World y grows upwards and pixel y downwards, so the top left corner comes from yMax.
        // Corners at (100, 200) and (180, 260) give a rectangle 80 wide and 60 high.
        Vector3 topLeft = view.toPixels({world.x, world.yMax(), 0});
        Vector3 bottomRight = view.toPixels({world.xMax(), world.y, 0});
        LayoutControl entry{object.name(), topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y,
                            control};
        // Partly in view is enough: on a screen 1920 wide, a span from -30 to 10 counts as shown,
        // one from -30 to 0 does not.
        entry.shown = bottomRight.x > 0 && bottomRight.y > 0 && topLeft.x < screen.width && topLeft.y < screen.height;
        out.push_back(entry);
    }
    return out;
}

}  // namespace

std::vector<LayoutControl> layoutControls(Engine& engine) {
    const Screen screen = screenOf(engine);
    std::vector<LayoutControl> out = worldControls(engine, screen);
    std::vector<LayoutControl> canvas = canvasControls(engine, screen);
    out.insert(out.end(), canvas.begin(), canvas.end());
    return out;
}

bool writeLayoutJson(Engine& engine, const std::filesystem::path& file) {
    const Screen screen = screenOf(engine);
    // Made an array at once, so that a scene without controls writes [] and not null.
    nlohmann::json controls = nlohmann::json::array();
    for (const LayoutControl& c : layoutControls(engine))
        controls.push_back({{"name", c.name},
                            {"rect", {c.x, c.y, c.width, c.height}},
                            {"interactive", c.interactive},
                            {"shown", c.shown},
                            {"textPixels", c.textPixels}});
    std::ofstream out(file);
    out << nlohmann::json{{"screen", {screen.width, screen.height}}, {"controls", controls}}.dump(1) << '\n';
    // A file that could not be opened leaves the stream failed and the output skipped, so this one
    // test covers that case too.
    if (!out) {
        log::error("cannot write the layout to {}", file.string());
        return false;
    }
    return true;
}

}  // namespace pool::game
