/*
 * Moves a texture between holding its pixels and having released them, with source_ as the way
 * back. Reading through image() restores released pixels without touching the version, while
 * setImage() and editImage() raise it and drop the source, which would give outdated pixels.
 */
#include "Texture.h"

#include "Png.h"
#include "detail/TextureUpload.h"
#include "platform/engine/core/Log.h"

namespace pool::engine {

Texture::Texture(Image image, Filter filter) : filter_(filter) {
    adopt(std::move(image));
}

// Defined here because destroying upload_ needs the full Upload type, which the header only
// declares.
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromImage(Image image, Filter filter) {
    return std::make_shared<Texture>(std::move(image), filter);
}

std::shared_ptr<Texture> Texture::deferred(int width, int height, Source source, Filter filter) {
    auto texture = std::make_shared<Texture>(Image(), filter);
    texture->width_ = width;
    texture->height_ = height;
    texture->source_ = std::move(source);
    texture->released_ = texture->source_ != nullptr;
    return texture;
}

std::shared_ptr<Texture> Texture::fromPng(std::span<const std::uint8_t> bytes) {
    auto image = decodePng(bytes);
    return image ? fromImage(std::move(*image)) : nullptr;
}

void Texture::adopt(Image image) const {
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    released_ = false;
}

const Image& Texture::image() const {
    if (released_) {
        // adopt() overwrites the size, so the promised one is saved first for the comparison.
        const int width = width_, height = height_;
        adopt(source_());
        if (image_.width() != width || image_.height() != height)
            log::error("render: a {}x{} picture came back as {}x{}", width, height, image_.width(),
                       image_.height());
    }
    return image_;
}

void Texture::setImage(Image image) {
    adopt(std::move(image));
    source_ = nullptr;
    ++version_;
}

Image& Texture::editImage() {
    // Fetches released pixels while source_ still exists; clearing it first would leave nothing to
    // restore them from.
    image();
    source_ = nullptr;
    ++version_;
    return image_;
}

void Texture::setSource(Source source) {
    if (!source) image();  // the pixels back before the way to them goes
    source_ = std::move(source);
}

void Texture::setIdle() {
    upload_.reset();
    releasePixels();
}

void Texture::releasePixels() const {
    // An RGBA picture of 128x128 takes 65536 bytes, exactly the limit, and is released; 127x128
    // stays in memory.
    if (!source_ || released_ || image_.bytes().size() < kReleasedBytes) return;
    image_ = Image();
    released_ = true;
}

}  // namespace pool::engine
