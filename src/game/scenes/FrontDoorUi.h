#pragma once
// The building blocks of the login and menu screens: canvases, panels, labels, buttons and text
// fields with the game's look, each a named object so that a screen (or the language switch)
// finds it again. Pictures of equal size and style are drawn once, shared and kept in the
// picture cache.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Image.h"
#include "platform/engine/ui/RectTransform.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <string>

namespace pool::engine {
class GameObject;
class Scene;
class Texture;
class Transform;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

/// The colours of a button.
enum class ButtonStyle { Primary, Secondary, Gold, Danger, Quiet };

class FrontDoorUi {
  public:
    explicit FrontDoorUi(engine::Scene& scene) : scene_(scene) {}

    engine::Scene& scene() const { return scene_; }

    /// A screen-space canvas root drawn in `sortingOrder`.
    engine::GameObject& canvas(const std::string& name, int sortingOrder);
    /// An empty element placed as `def` says.
    engine::ui::RectTransform& element(const std::string& name, engine::Transform& parent, const engine::ui::RectDef& def);
    /// An element stretched over its whole parent.
    engine::GameObject& fill(const std::string& name, engine::Transform& parent);
    /// A rounded panel with a vertical gradient, its picture drawn at the element's size.
    engine::ui::Image& panel(engine::GameObject& object, engine::Color top, engine::Color bottom, float radius);
    /// A flat colour over the whole element.
    engine::ui::Image& tint(engine::GameObject& object, engine::Color color);
    /// A text of its own object.
    engine::ui::Text& label(const std::string& name, engine::Transform& parent, const engine::ui::RectDef& def,
                            const std::string& text, int fontSize, engine::Color color = engine::Color::white(),
                            bool bold = false);
    /// A button with its label in a child "Text"; the click calls `onClick`.
    engine::ui::Button& button(const std::string& name, engine::Transform& parent, const engine::ui::RectDef& def,
                               const std::string& text, ButtonStyle style, std::function<void()> onClick);
    /// A one-line text field with its "Text" and "Placeholder" children.
    engine::ui::InputField& inputField(const std::string& name, engine::Transform& parent,
                                       const engine::ui::RectDef& def, const std::string& placeholder,
                                       bool password = false);
    /// A dialog: a dimmed full-screen shade with a panel in the middle and its title; returns the
    /// panel's transform. The shade object is `name` and starts hidden.
    engine::Transform& dialog(const std::string& name, engine::Transform& parent, engine::Vector3 size,
                              const std::string& titleName, const std::string& title);
    /// A picture shown in the element.
    engine::ui::Image& picture(engine::GameObject& object, std::shared_ptr<engine::Texture> texture);
    /// The felt-green background of the login and menu screens.
    std::shared_ptr<engine::Texture> background();
    /// A picture painted once and kept in the picture cache under `name`; `paint` holds what it
    /// needs by value.
    std::shared_ptr<engine::Texture> cached(const std::string& name, std::function<engine::Image()> paint);

  private:
    std::shared_ptr<engine::Texture> panelTexture(int width, int height, engine::Color top, engine::Color bottom,
                                                  float radius);

    engine::Scene& scene_;
};

/// Runs its hook when its object goes away: scene links held by long-lived components are
/// forgotten with the scene that owns their objects.
class UnloadHook : public engine::Component {
  public:
    explicit UnloadHook(std::function<void()> hook) : hook_(std::move(hook)) {}
    void onDestroy() override {
        if (hook_) hook_();
    }

  private:
    std::function<void()> hook_;
};

/// The felt-green background of the login and menu screens, for a 1920x1080 canvas.
engine::Image feltPicture();

/// Mirrors a screen for a right-to-left reader: every element's place across (anchors, pivot,
/// offset) and every text's alignment turn about the vertical middle of its parent; pictures keep
/// their faces. The subtrees named in `keepAsIs` stay as they are (their own components move them).
void mirrorForRightToLeft(engine::GameObject& root, std::initializer_list<std::string_view> keepAsIs = {});

}  // namespace pool::game
