/*
 * Breaks a text into lines in canvas units, then renders each line to a texture at the pixel size
 * it is drawn at. Both results live in layout_: lines() lays out again when the key differs from
 * the stored one, and a new layout drops the textures. Drawing therefore calls lines() first and
 * renders only when textures are missing or the pixel size has changed. Colour and alignment are
 * applied while drawing and cost no new layout.
 */
#include "Text.h"

#include "RectTransform.h"
#include "UiSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine::ui {

namespace {

// This and row() rely on the enum listing its values row by row: MiddleRight is 5, so column 2 and
// row 1.
int column(Text::Alignment a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int row(Text::Alignment a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

FontLibrary* Text::fonts() const {
    auto* system = engine().system<UiSystem>();
    return system ? &system->fonts() : nullptr;
}

// Holds what decides the line breaks and line height; a new field that affects either must be
// added here, or lines() would keep a stale layout.
Text::Key Text::currentKey() const {
    float width = localRectOf(gameObject(), screenOf(engine())).width;
    return {text, font, fontSize, bold, wrap, width, lineSpacing};
}

// The result is in the units of pixelSize: canvas units when given fontSize, pixels when drawing.
// Without a face, size 20 and spacing 1.5 give 20 * 1.2 * 1.5 = 36.
float Text::lineHeight(FontLibrary& library, int pixelSize) const {
    FontFace* face = library.face(font, pixelSize, bold);
    return face ? library.lineHeight(*face) * lineSpacing : pixelSize * 1.2f * lineSpacing;
}

const std::vector<TextLine>& Text::lines() {
    Layout& l = layout_.value;
    if (!l.valid || !(currentKey() == l.key)) layoutNow();
    return l.lines;
}

void Text::layoutNow() {
    Layout& l = layout_.value;
    Key key = currentKey();
    FontLibrary* library = fonts();
    FontFace* face = library ? library->face(font, fontSize, bold) : nullptr;
    if (!face)
        log::debug("ui: text '{}' has no font to lay out with; one line per paragraph", gameObject().name());
    auto measure = [&](std::string_view s) { return face ? library->measure(*face, s) : 0.0f; };
    // Wrapping is off without a face, as every width would measure 0, and at zero width, where a
    // line would be cut down to a single character.
    l.lines = layoutLines(text, key.width, wrap && face && key.width > 0, measure);
    l.widths.clear();
    for (const TextLine& line : l.lines) l.widths.push_back(measure(lineText(text, line)));
    l.lineHeight = library ? lineHeight(*library, fontSize) : fontSize * 1.2f;
    l.key = std::move(key);
    l.valid = true;
    l.rendered.clear();
}

// Trailing blanks count in these widths although wrapping ignores them, so a wrapped line can
// measure wider than the rectangle.
float Text::preferredWidth() {
    lines();
    const auto& widths = layout_.value.widths;
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

float Text::preferredHeight() {
    return layout_.value.lineHeight * static_cast<float>(lines().size());
}

void Text::renderLines(FontLibrary& library, int pixelSize) {
    Layout& l = layout_.value;
    l.rendered.clear();
    FontFace* face = library.face(font, pixelSize, bold);
    for (const TextLine& line : l.lines) {
        engine::Image image = face ? library.render(*face, lineText(text, line)) : engine::Image();
        // A line without an image still gets an entry, so that indices match l.lines.
        l.rendered.push_back({image.empty() ? nullptr : Texture::fromImage(std::move(image)), pixelSize});
    }
}

void Text::drawUi(const UiDraw& draw) {
    lines();
    FontLibrary* library = fonts();
    if (!library) return;
    Layout& l = layout_.value;
    Color c = drawnColor(draw.alpha);
    // Text scaled below half a pixel (a panel folded to nothing) is not drawn at all: at the
    // smallest font it would leave a speck.
    const float scaledSize = static_cast<float>(fontSize) * draw.pixelsPerUnit;
    if (scaledSize < 0.5f) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(scaledSize)));
    // All lines are rendered at one size, so the first speaks for the rest.
    bool stale =
        l.rendered.size() != l.lines.size() || (!l.rendered.empty() && l.rendered[0].pixelSize != pixelSize);
    if (stale) renderLines(*library, pixelSize);

    float step = lineHeight(*library, pixelSize);
    int shown = static_cast<int>(l.lines.size());
    if (truncate) shown = std::min(shown, static_cast<int>(draw.rect.height / std::max(step, 1.0f)));
    // y grows downwards here. Two lines of step 24 in a height of 100 leave 52 spare: upper starts
    // at 0, middle at 26, lower at 52.
    float top = draw.rect.y + (draw.rect.height - step * shown) * row(alignment) / 2.0f;
    // These starting values place the caret when truncation leaves no line to show.
    float lastRight = std::round(draw.rect.x + draw.rect.width * column(alignment) / 2.0f), lastTop = top;
    for (int i = 0; i < shown; ++i) {
        const auto& texture = l.rendered[static_cast<std::size_t>(i)].texture;
        float w = texture ? static_cast<float>(texture->width()) : 0;
        float x = std::round(draw.rect.x + (draw.rect.width - w) * column(alignment) / 2.0f);
        // A line with Arabic runs can stand taller than the text's own font: centre it on its slot.
        float h = texture ? static_cast<float>(texture->height()) : 0;
        float y = std::round(top + step * i - (h > step + 1 ? (h - step) / 2 : 0));
        // Fully transparent text skips the painter, but the caret's place is still tracked below.
        if (texture && c.a > 0) {
            TextureDraw how;
            how.dest = {x, y, w, static_cast<float>(texture->height())};
            how.tint = c;
            draw.painter.drawTexture(*texture, how);
        }
        lastRight = x + w;
        lastTop = y;
    }
    bool blinkOn = std::fmod(draw.time, 1.0f) < 0.5f;
    if (showCaret && blinkOn)
        draw.painter.fillRect({lastRight + 1, lastTop, std::max(2.0f, pixelSize / 12.0f), step}, c);
}

}  // namespace pool::engine::ui
