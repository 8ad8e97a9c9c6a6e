#include "Text.h"

#include "FontLibrary.h"
#include "RectTransform.h"
#include "UiSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine::ui {

namespace {

int column(Text::Alignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(Text::Alignment a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

Text::Text(const Text& other)
    : Graphic(other), text(other.text), font(other.font), fontSize(other.fontSize), bold(other.bold),
      alignment(other.alignment), wrap(other.wrap), truncate(other.truncate), lineSpacing(other.lineSpacing),
      showCaret(other.showCaret) {}

FontLibrary* Text::fonts() const {
    auto* system = engine().system<UiSystem>();
    return system ? &system->fonts() : nullptr;
}

Text::Key Text::currentKey() const {
    float width = localRectOf(gameObject(), screenOf(engine())).width;
    return {text, font, fontSize, bold, wrap, width, lineSpacing};
}

float Text::lineHeight(FontLibrary& library, int pixelSize) const {
    FontFace* face = library.face(font, pixelSize, bold);
    return face ? library.lineHeight(*face) * lineSpacing : pixelSize * 1.2f * lineSpacing;
}

const std::vector<TextLine>& Text::lines() {
    if (!hasLayout_ || !(currentKey() == laidOut_)) layoutNow();
    return lines_;
}

void Text::layoutNow() {
    Key key = currentKey();
    FontLibrary* library = fonts();
    FontFace* face = library ? library->face(font, fontSize, bold) : nullptr;
    if (!face) log::debug("ui: text '{}' has no font to lay out with; one line per paragraph", gameObject().name());
    auto measure = [&](std::string_view s) { return face ? library->measure(*face, s) : 0.0f; };
    lines_ = layoutLines(text, key.width, wrap && face && key.width > 0, measure);
    widths_.clear();
    for (const TextLine& line : lines_) widths_.push_back(measure(lineText(text, line)));
    lineHeight_ = library ? lineHeight(*library, fontSize) : fontSize * 1.2f;
    laidOut_ = std::move(key);
    hasLayout_ = true;
    rendered_.clear();
}

float Text::preferredWidth() {
    lines();
    return widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
}

float Text::preferredHeight() {
    lines();
    return lineHeight_ * static_cast<float>(lines_.size());
}

void Text::renderLines(FontLibrary& library, int pixelSize) {
    rendered_.clear();
    FontFace* face = library.face(font, pixelSize, bold);
    for (const TextLine& line : lines_) {
        engine::Image image = face ? library.render(*face, lineText(text, line)) : engine::Image();
        rendered_.push_back({image.empty() ? nullptr : Texture::fromImage(std::move(image)), pixelSize});
    }
}

void Text::drawUi(const UiDraw& draw) {
    lines();
    FontLibrary* library = fonts();
    if (!library) return;
    Color c = drawnColor(draw.alpha);
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * draw.pixelsPerUnit)));
    if (rendered_.size() != lines_.size() || (!rendered_.empty() && rendered_[0].pixelSize != pixelSize))
        renderLines(*library, pixelSize);

    float step = lineHeight(*library, pixelSize);
    int shown = static_cast<int>(lines_.size());
    if (truncate) shown = std::min(shown, static_cast<int>(draw.rect.height / std::max(step, 1.0f)));
    float blockHeight = step * shown;
    float top = draw.rect.y + (draw.rect.height - blockHeight) * row(alignment) / 2.0f;
    float lastRight = draw.rect.x, lastTop = top;
    for (int i = 0; i < shown; ++i) {
        const auto& texture = rendered_[static_cast<std::size_t>(i)].texture;
        float w = texture ? static_cast<float>(texture->width()) : 0;
        float x = std::round(draw.rect.x + (draw.rect.width - w) * column(alignment) / 2.0f);
        float y = std::round(top + step * i);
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
    if (showCaret && blinkOn) {
        if (shown == 0) lastRight = std::round(draw.rect.x + draw.rect.width * column(alignment) / 2.0f);
        draw.painter.fillRect({lastRight + 1, lastTop, std::max(2.0f, pixelSize / 12.0f), step}, c.withAlpha(c.a));
    }
}

}  // namespace pool::engine::ui
