/*
 * Builds the widgets of the front-door screens in code: each helper creates scene objects under a
 * given parent and returns the part the caller goes on with. Buttons, fields and dialogs are put
 * together from the smaller helpers, with element() placing the rectangle and panel() or tint()
 * giving it a background. Painted pictures go through cached(), where the name decides which
 * picture is meant. Mirroring for right-to-left languages is a separate pass over a finished tree.
 */
#include "game/scenes/FrontDoorUi.h"

#include "game/assets/PictureStore.h"
#include "game/assets/Raster.h"
#include "game/screens/ScreenPictures.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pool::game {

using namespace engine;

namespace {

constexpr float kButtonRadius = 26;
constexpr float kFieldRadius = 14;
constexpr int kFieldFontSize = 34;
constexpr int kFullSizePanelPixels = 120'000;  // larger panels are drawn at half size
const Color kShade = Color::fromBytes(4, 10, 8, 170);
const Color kDialogTop = Color::fromBytes(34, 52, 74);
const Color kDialogBottom = Color::fromBytes(16, 24, 38);
const Color kFieldTop = Color::fromBytes(242, 244, 247);
const Color kFieldBottom = Color::fromBytes(222, 226, 232);
const Color kFieldText = Color::fromBytes(28, 32, 40);
const Color kPlaceholder = Color::fromBytes(120, 128, 140);

struct ButtonColours {
    Color top, bottom, text;
};

ButtonColours coloursOf(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary: return {Color::fromBytes(92, 200, 96), Color::fromBytes(34, 130, 52), Color::white()};
        case ButtonStyle::Secondary: return {Color::fromBytes(80, 150, 235), Color::fromBytes(30, 82, 170), Color::white()};
        case ButtonStyle::Gold: return {Color::fromBytes(255, 214, 96), Color::fromBytes(214, 142, 22), Color::fromBytes(60, 34, 4)};
        case ButtonStyle::Danger: return {Color::fromBytes(236, 96, 84), Color::fromBytes(170, 38, 38), Color::white()};
        case ButtonStyle::Quiet: return {Color::fromBytes(70, 84, 104), Color::fromBytes(44, 54, 70), Color::white()};
    }
    // Reached only by a value that is none of the styles above.
    return {Color::white(), Color::white(), Color::black()};
}

// Packs a colour as red, green, blue and alpha from the highest byte down, for use in a picture's
// name. Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128, or hex 80.
std::uint32_t packed(Color c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

}  // namespace

GameObject& FrontDoorUi::canvas(const std::string& name, int sortingOrder) {
    GameObject& root = scene_.createObject(name);
    root.addComponent<ui::Canvas>().sortingOrder = sortingOrder;
    return root;
}

ui::RectTransform& FrontDoorUi::element(const std::string& name, Transform& parent, const ui::RectDef& def) {
    return ui::addRectTransform(scene_.createObject(name, &parent), def);
}

GameObject& FrontDoorUi::fill(const std::string& name, Transform& parent) {
    auto& rect = element(name, parent, {});
    rect.stretch();
    return rect.gameObject();
}

std::shared_ptr<Texture> FrontDoorUi::panelTexture(int width, int height, Color top, Color bottom, float radius) {
    // Large panels are drawn at half size and scaled up: a gradient loses nothing, and the
    // screens are ready in a fraction of the time.
    const int scale = width * height > kFullSizePanelPixels ? 2 : 1;
    // A 600x400 panel has 240,000 pixels and is drawn at 300x200, its radius of 34 halved to 17 to
    // keep the corner's shape. One of 400x300 is exactly at the limit and stays full size.
    const int w = width / scale, h = height / scale;
    const float r = radius / scale;
    char key[96];
    // The key must name everything the painting depends on, or two different panels would share
    // one picture. The radius goes in as hundredths, so 8.5 and 8 stay apart.
    std::snprintf(key, sizeof key, "panel-%dx%d-%08x-%08x-%d", w, h, packed(top), packed(bottom),
                  static_cast<int>(r * 100));
    return cached(key, [w, h, top, bottom, r] { return screens::panelPicture(w, h, top, bottom, r); });
}

ui::Image& FrontDoorUi::panel(GameObject& object, Color top, Color bottom, float radius) {
    auto* rect = object.getComponent<ui::RectTransform>();
    // The size is read once, when the panel is made; a later resize does not repaint it. A
    // stretched element keeps a margin in sizeDelta, not its size, so panel() suits elements of
    // fixed size. Sides below 8 are raised to 8, which also covers zero and negative sizes.
    Vector3 size = rect ? rect->sizeDelta : Vector3{100, 100};
    return picture(object, panelTexture(std::max(8, static_cast<int>(size.x)), std::max(8, static_cast<int>(size.y)),
                                        top, bottom, radius));
}

ui::Image& FrontDoorUi::tint(GameObject& object, Color color) {
    auto& image = object.addComponent<ui::Image>();
    image.color = color;
    return image;
}

ui::Image& FrontDoorUi::picture(GameObject& object, std::shared_ptr<Texture> texture) {
    auto& image = object.addComponent<ui::Image>();
    image.sprite = Sprite::of(std::move(texture));
    return image;
}

ui::Text& FrontDoorUi::label(const std::string& name, Transform& parent, const ui::RectDef& def,
                             const std::string& text, int fontSize, Color color, bool bold) {
    auto& t = element(name, parent, def).gameObject().addComponent<ui::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = ui::Text::Alignment::MiddleCenter;
    return t;
}

ui::Button& FrontDoorUi::button(const std::string& name, Transform& parent, const ui::RectDef& def,
                                const std::string& text, ButtonStyle style, std::function<void()> onClick) {
    auto& rect = element(name, parent, def);
    ButtonColours colours = coloursOf(style);
    // The radius is at most half the height: a button 40 high gets 20 instead of 26, so its
    // corners cannot overlap.
    panel(rect.gameObject(), colours.top, colours.bottom, std::min(kButtonRadius, def.size.y / 2));
    auto& button = rect.gameObject().addComponent<ui::Button>();
    if (onClick) button.onClick.addListener(std::move(onClick));
    // The caption follows the height within limits: 80 gives 33, while 30 would give 12 and is
    // raised to 18, and 120 would give 50 and is cut to 46.
    int fontSize = std::clamp(static_cast<int>(def.size.y * 0.42f), 18, 46);
    auto& caption = label("Text", rect.transform(), {}, text, fontSize, colours.text, true);
    caption.gameObject().getComponent<ui::RectTransform>()->stretch();
    caption.wrap = false;
    return button;
}

ui::InputField& FrontDoorUi::inputField(const std::string& name, Transform& parent, const ui::RectDef& def,
                                        const std::string& placeholder, bool password) {
    auto& rect = element(name, parent, def);
    panel(rect.gameObject(), kFieldTop, kFieldBottom, kFieldRadius);
    auto& field = rect.gameObject().addComponent<ui::InputField>();
    if (password) field.contentType = ui::InputField::ContentType::Password;
    for (const char* part : {"Text", "Placeholder"}) {
        // The string_view makes this compare the characters; two plain char pointers would compare
        // addresses.
        bool hint = std::string_view(part) == "Placeholder";
        auto& text = label(part, rect.transform(), {}, hint ? placeholder : "", kFieldFontSize,
                           hint ? kPlaceholder : kFieldText);
        auto* textRect = text.gameObject().getComponent<ui::RectTransform>();
        textRect->stretch();
        textRect->sizeDelta = {-48, 0};  // a margin on both sides
        text.alignment = ui::Text::Alignment::MiddleLeft;
        text.wrap = false;
    }
    return field;
}

// Returns the box, to which the caller adds the content, but the object that shows and hides the
// dialog is the shade around it, which bears the plain `name`. Activating the box alone shows
// nothing while its parent is inactive.
Transform& FrontDoorUi::dialog(const std::string& name, Transform& parent, Vector3 size, const std::string& titleName,
                               const std::string& title) {
    GameObject& shade = fill(name, parent);
    tint(shade, kShade);  // takes the pointer, so nothing behind the dialog can be pressed
    auto& box = element(name + "Panel", shade.transform(), {.size = size});
    panel(box.gameObject(), kDialogTop, kDialogBottom, 34);
    label(titleName, box.transform(), {{0.5f, 1}, {0.5f, 1}, {0, -28}, {size.x - 80, 76}}, title, 50,
          Color::fromBytes(255, 222, 120), true);
    // The dialog starts hidden.
    shade.setActive(false);
    return box.transform();
}

std::shared_ptr<Texture> FrontDoorUi::background() {
    return cached("front-door-felt", feltPicture);
}

// The store is handed only the name and the painter, so whatever changes the picture must also
// change the name.
std::shared_ptr<Texture> FrontDoorUi::cached(const std::string& name, std::function<engine::Image()> paint) {
    return assets::PictureStore::of(scene_.engine()).texture(name, std::move(paint));
}

engine::Image feltPicture() {
    // Drawn small and scaled up: a felt has no detail worth the pixels.
    constexpr int kW = 480, kH = 270;
    engine::Image image(kW, kH);
    const Color centre = Color::fromBytes(28, 118, 74);
    const Color edge = Color::fromBytes(6, 38, 26);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The bright spot sits midway across and at 0.42 of the height; the factor 0.8
            // stretches it vertically.
            float dx = (x + 0.5f) / kW - 0.5f, dy = ((y + 0.5f) / kH - 0.42f) * 0.8f;
            // Halfway down the left side d is about 0.85, and its square puts the colour some 72%
            // of the way to the edge colour. The corners pass 1 and are cut to it, so lerp stays
            // within its two colours.
            float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 1.7f);
            float grain = assets::valueNoise(x * 0.35f, y * 0.35f, 7) * 0.06f - 0.03f;
            Color c = Color::lerp(centre, edge, d * d);
            // The same grain goes to all three channels, which varies brightness more than hue.
            // The clamp matters at the dark edge, where red is only 6/255, about 0.024, and a
            // grain of -0.03 would take it below zero.
            image.setPixel(x, y, {std::clamp(c.r + grain, 0.0f, 1.0f), std::clamp(c.g + grain, 0.0f, 1.0f),
                                  std::clamp(c.b + grain, 0.0f, 1.0f), 1});
        }
    return image;
}

namespace {

// Swaps left and right and keeps the vertical part; centred alignments come back unchanged.
ui::Text::Alignment mirrored(ui::Text::Alignment a) {
    using A = ui::Text::Alignment;
    switch (a) {
        case A::UpperLeft: return A::UpperRight;
        case A::UpperRight: return A::UpperLeft;
        case A::MiddleLeft: return A::MiddleRight;
        case A::MiddleRight: return A::MiddleLeft;
        case A::LowerLeft: return A::LowerRight;
        case A::LowerRight: return A::LowerLeft;
        default: return a;
    }
}

void mirrorElement(GameObject& object) {
    if (auto* rect = object.getComponent<ui::RectTransform>()) {
        // Both anchors are saved first because each new one is made from the opposite old one.
        // Anchors 0.1 to 0.4 become 0.6 to 0.9, so the minimum stays below the maximum.
        const float min = rect->anchorMin.x, max = rect->anchorMax.x;
        rect->anchorMin.x = 1 - max;
        rect->anchorMax.x = 1 - min;
        rect->pivot.x = 1 - rect->pivot.x;
        // The offset changes sign with the anchors: 30 to the right of a left anchor becomes 30 to
        // the left of a right one.
        Vector3 at = rect->anchoredPosition();
        rect->setAnchoredPosition({-at.x, at.y});
    }
    if (auto* text = object.getComponent<ui::Text>()) text->alignment = mirrored(text->alignment);
}

}  // namespace

// A name in `keepAsIs` spares that object and everything below it, since the walk stops there. Run
// this once on a finished tree: a second pass turns the layout back, and objects added later are
// not mirrored.
void mirrorForRightToLeft(GameObject& root, std::initializer_list<std::string_view> keepAsIs) {
    for (std::string_view kept : keepAsIs)
        if (root.name() == kept) return;
    mirrorElement(root);
    for (Transform* child : root.transform().children()) mirrorForRightToLeft(child->gameObject(), keepAsIs);
}

}  // namespace pool::game
